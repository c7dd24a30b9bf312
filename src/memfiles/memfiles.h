// The memory-file database: the ".str" files of thirty memory channels, the menu that loads,
// creates and modifies them, the channel editor, and the memory writes that load a file into
// the radio.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/program.h"
#include "platform/textfile.h"

namespace rp {

// --- The file -----------------------------------------------------------------------------

// A saved file: slots 00-29, one line each, ten fields, CR LF after every line.
std::string FormatMemoryFile(const ChannelTable& table);
// Reads the next ten fields into `record`; fields missing at the end of the data come back
// empty.
void ReadMemoryRecord(FieldReader& reader, MemoryChannelRecord& record);
// The 11-digit frequency of a loaded record turned into the 8-digit frequency field: a text
// beginning "00" or "01" keeps its characters from the second on, at most eight; any other
// text stays as it is.
std::string FrequencyFieldOf(const std::string& fileFrequency);
// The memory write that loads `record` (frequency still as read from the file).
std::string MemoryWriteOf(const MemoryChannelRecord& record);
// The records of a whole file as the load reads them, from slot 00 and no further than the
// table, each frequency turned into the 8-digit field.
std::vector<MemoryChannelRecord> ReadMemoryFileRecords(std::string data);
// Why `data` is no memory file, for the commands that read one whole and would otherwise make
// nothing of it in silence: the first line of the records read that is not one record (ten
// fields, the first and the sixth a digit each, as every save writes them; or a field whose
// double quote is not closed and takes in the records behind it), with its number
// counted from 1. Nothing for a memory file, an empty one included (no data, only a Ctrl-Z, or
// blank lines after the last record). The full-screen menu reads every file as it comes.
struct MemoryFileMistake {
    size_t line = 0;
    std::string text;
};
std::optional<MemoryFileMistake> CheckMemoryFile(const std::string& data);
// Writes slots 00-29 under `name`, never destroying the old file. A device or disk failure
// goes to the error trap; a file that may not be written is passed over silently.
void SaveMemoryFile(Program& p, const std::string& name);
// The `channel` text of the slot `lastSlot` names (empty for a slot beyond the table).
std::string LastSlotChannel(const ProgramState& st);

// --- Menu and loading ---------------------------------------------------------------------

void MemoryFileMenu(Program& p);
// The file-name dialog; true when the name was accepted (p.st.nameAborted tells the same).
bool AskMemoryFileName(Program& p);
// The file name the name dialog makes of a typed line: blanks at both ends dropped, the first
// eight characters kept, ".str" appended; nothing when the kept part holds a ".".
std::optional<std::string> MemoryFileNameOf(const std::string& typed);
void DrawChannelFrame(Program& p);
void DrawChannelRow(Program& p, int slot);
// The text DrawChannelRow writes for a record (frequency, mode, offset and tone).
std::string ChannelRowText(const MemoryChannelRecord& record);
void LoadMemoryFile(Program& p);

// --- Editor -------------------------------------------------------------------------------

void CreateMemoryFile(Program& p);
void ModifyMemoryFile(Program& p);
void EditChannel(Program& p, int slot);
void AskOffsetAndTone(Program& p, int slot);
void AskNotes(Program& p, int slot);

// --- Memory programming (the P key) -------------------------------------------------------

void ProgramMemory(Program& p);

}  // namespace rp
