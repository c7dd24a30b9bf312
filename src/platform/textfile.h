// Sequential text files: whole-file reading, the comma-and-line field reader, the safe
// replacement of a file and appending.
#pragma once

#include <optional>
#include <string>

namespace rp {

// The whole file. Throws FileError (53 for a missing file, 57/61/71 for device failures,
// kOtherFileError for the rest, such as a directory or no permission).
std::string readFileBytes(const std::string& path);

// Reads fields the way the memory files and the logbook are written: a comma or a line end
// (CR, LF or CR LF) ends a field; blanks at the start of a field are skipped, the rest is
// taken unchanged; a field that begins with a double quote runs to the next double quote
// (commas and line ends included), and what follows it up to the next comma or line end is
// dropped. The data end at the physical end or at the first Ctrl-Z (0x1A).
class FieldReader {
public:
    explicit FieldReader(std::string data);
    bool atEnd() const { return pos_ >= end_; }
    // The next field; nothing when the data have ended.
    std::optional<std::string> next();
    // The line, counted from 1, at which the next field starts (line ends inside a quoted
    // field count too).
    size_t line() const { return line_; }
    // Whether the last field ended its line: a line end or the end of the data came after it.
    bool endedLine() const { return endedLine_; }
    // Whether the last field began with a double quote that no other closed.
    bool unclosedQuote() const { return unclosedQuote_; }

private:
    void skipLineEnd();
    void countLineEnds(size_t from, size_t to);
    std::string data_;
    size_t pos_ = 0;
    size_t end_ = 0;
    size_t line_ = 1;
    bool endedLine_ = false;
    bool unclosedQuote_ = false;
};

// A field of a CSV file (RFC 4180, as spreadsheets and CHIRP read them): as it is, or in double
// quotes with each double quote doubled where it holds a comma, a double quote or a line end.
std::string CsvField(const std::string& s);

// Makes a typed text safe to write as a field that FieldReader reads back as itself: since it
// passes over the blanks at the start of a field and reads one that then begins with a double
// quote up to the next, across the fields and lines after it, that opening quote becomes an
// apostrophe. Quotes further in are kept. Gives whether it changed the text.
bool OpenQuoteToApostrophe(std::string& field);

// Replaces the file at `path` by `data` without ever destroying the old one: the data go to a
// temporary file beside it, are flushed to the disk, then renamed over the old name (keeping
// its permission bits). Through a symbolic link the file the link names is replaced. A file
// that may be written in a directory that may not, and a device, are written in place
// (emptied, written, flushed). Returns false, writing nothing, when the target may not be
// written at all (a read-only file, a directory, a new file in a read-only directory). Throws
// FileError when writing fails; the temporary file is then removed and the old file is as it
// was, except where it was written in place.
//
// The temporary file is named after the file, "NAME.rigpilot.tmpXXXXXX", and is locked (flock)
// from its making until it has been renamed: one that can be locked belongs to no running
// program, and is what a save cut short (power lost, SIGKILL) left. Before it writes, a
// replacement removes the abandoned temporaries of the same file.
bool replaceFile(const std::string& path, const std::string& data);

// Removes the abandoned temporaries of replaceFile in `directory`: those of every file, or only
// those of `file` (a name in the directory) when one is given. A temporary a running program
// holds, and any other name, are left alone; what cannot be removed is passed over. Returns
// how many were removed.
int removeAbandonedTemporaries(const std::string& directory, const std::string& file = "");

// Appends `data` (whole CR LF lines), creating a missing file. Writing starts at the end, or
// over the first Ctrl-Z within the last 128 bytes; nothing else of the file is cut or
// changed, and with no data the file is left as it is. The data are on the disk when it
// returns. When writing fails part-way, the lines written whole stay and a line cut short is
// taken back; then FileError is thrown.
void appendFile(const std::string& path, const std::string& data);

}  // namespace rp
