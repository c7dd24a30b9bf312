// The rigctld network protocol (Hamlib's "NET rigctl"), as other station programs speak it to
// share the radio: loggers, digital-mode programs, satellite trackers. This layer only turns
// request bytes into reply text and radio commands; it touches no socket and no serial port.
//
// Reads answer from what the radio last reported (the radio pushes every change, AI1), never
// by asking it. Sets are checked and become the radio's own command texts (core/wire.h); the
// caller writes them, followed by "IF;".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rp::rigctl {

// Hamlib's error codes as they go out in "RPRT x".
enum Status {
    kOk = 0,
    kInvalid = -1,       // a value the radio cannot take, or a request that cannot be read
    kIoError = -6,       // the radio has not reported yet (start-up, port error screen)
    kRejected = -9,      // the radio's present state refuses it (a frequency in memory mode)
    kNotAvailable = -11, // a command the radio cannot do
    kRefused = -19,      // a set from a client that may only read (Hamlib's security error)
};

// What the radio last reported, as the program's reply store holds it at this moment.
struct RadioView {
    bool linkUp = false;          // the working connection is open and its receive event armed
    std::string_view infoReply;   // the last information reply filed ("IF...", may be growing)
    std::string_view meterReply;  // the last S-meter reply filed ("SM...")
};

// The radio as the clients see it, shared by them all: the last whole information reply,
// the last S-meter reading, and the last known frequency of each VFO (reported or set), since
// the radio reports only the one in use.
class RadioState {
public:
    // Takes in what the radio has reported since the last call. Without a working link
    // everything is forgotten, so that a restart begins with an unknown radio.
    void update(const RadioView& view);
    // A whole information reply has come in since the link came up.
    bool known() const { return !info_.empty(); }
    const std::string& info() const { return info_; }  // 37 characters "IF..."
    const std::string& meter() const { return meter_; } // "SM" and four digits, or empty
    // The 11-digit frequency last known for VFO A ('0') or B ('1'); empty when unknown.
    const std::string& vfoFrequency(char function) const;
    void setVfoFrequency(char function, const std::string& elevenDigits);
    // After a change of band the VFOs of the other band are in use; their frequencies are
    // unknown until reported.
    void forgetVfos();
    // The function in use: one a client chose ('0' VFO A, '1' VFO B, '2' memory) until the
    // radio's reports have caught up with it, else the one last reported.
    char function() const;
    // A client chose a function; later requests of the same write mean it.
    void select(char function);
    // The commands waiting for the line have gone out: the next change the radio reports
    // shows what became of them.
    void written();

private:
    std::string info_;
    std::string meter_;
    std::string vfo_[2];
    char selected_ = '\0';
    bool selectionWritten_ = false;
};

// What one line of a client asks for.
struct Outcome {
    std::string reply;                  // text for the client (empty for an empty line)
    std::vector<std::string> commands;  // radio commands, in order, without the "IF;"
    bool close = false;                 // "q" or "Q": the client is done
};

// Answers one request line (without its line end). With `readOnly` every set is refused
// (kRefused) and sends nothing.
Outcome Answer(std::string_view line, RadioState& radio, bool readOnly = false);

// A client's byte stream cut into lines: LF or CRLF (a lone CR ends a line as well).
class LineReader {
public:
    static constexpr size_t kMaxLine = 4096;
    // Feeds bytes; every whole line is answered into `out` (replies appended, commands
    // appended, close set). Stops at a "q". Returns false once a line has grown past
    // kMaxLine: the client is to be closed.
    bool feed(std::string_view bytes, RadioState& radio, Outcome& out);
    bool readOnly = false;  // the client may only read: its sets are refused

private:
    std::string line_;
    bool afterCr_ = false;
};

// Sets waiting for the line, merged so that a stream of sets faster than the radio's line
// never builds a backlog: a newer set of the same kind (a frequency of the same VFO, the
// mode, PTT, split, ...) replaces the older one unless a change of VFO or band stands between
// them, so the radio always gets the latest values, in an order that means the same.
class SetQueue {
public:
    static constexpr size_t kMaxCommands = 64;
    void add(const std::string& command);
    bool empty() const { return commands_.empty(); }
    size_t size() const { return commands_.size(); }
    // The waiting commands joined in order; the queue is empty afterwards.
    std::string take();

private:
    std::vector<std::string> commands_;
};

// The text of `\dump_state`: the radio's bands, modes, tuning steps and filters in the form
// Hamlib's NET rigctl client reads when it opens.
const std::string& DumpState();

}  // namespace rp::rigctl
