// A few lines per end-to-end test: a temporary directory, rigsim on a pseudo-terminal, and
// rigpilot in a private tmux server of 80x25 with a UTF-8 locale. Conditions are polled with
// a time limit, never asserted after a fixed sleep.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e {

// What the radio receives at every start-up.
inline const std::string kStartupBytes = "AI1;fn0;dc0;if;to;fn0;";

// Runs a command without a shell; returns its standard output.
std::string run(const std::vector<std::string>& argv, int* status = nullptr);

// What a command run without a terminal gave: its two streams and its exit status (-1 when a
// signal ended it).
struct Ran {
    std::string out;
    std::string err;
    int status = -1;
};
// Runs a command without a shell in `cwd` (empty: here), with `extraEnv` ("NAME=value", or
// "NAME" alone to remove it) and standard input from /dev/null.
Ran runCommand(const std::vector<std::string>& argv, const std::string& cwd = "",
               const std::vector<std::string>& extraEnv = {});
std::string readFile(const std::string& path);

// Hamlib's rigctl, the peer that reads what rigpilot shares (Debian libhamlib-utils).
inline const char* const kRigctl = "/usr/bin/rigctl";
// A loopback port nobody listens on at this moment.
int freePort();

class Session : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts rigsim (with extra options) and rigpilot in tmux (with `env` assignments before it
    // and `args` after it, as shell words); waits for the port question.
    void start(const std::vector<std::string>& simOptions = {}, const std::string& env = "",
               const std::string& args = "");
    // Starts rigsim alone, its slave linked at dir/com1 (its logs sim.log and raw.log begin
    // afresh), and waits for the link.
    void startSim(const std::vector<std::string>& simOptions = {});
    // Runs a shell command line that starts rigpilot, in this test's directory in tmux (the
    // exit status of the line is exitStatus()); waits for the port question.
    void runInTerminal(const std::string& command);
    // Starts, answers "1" and waits until the radio has been greeted and the panel drawn.
    void startOnCom1(const std::vector<std::string>& simOptions = {});

    // Keys in tmux's names ("F4", "Escape", "M-e", "PageDown", "Enter") ...
    void keys(const std::vector<std::string>& names);
    void key(const std::string& name) { keys({name}); }
    // ... or typed literally, a key every `gapMs` ("\r" is the Enter key).
    void type(const std::string& text, int gapMs = 60);

    // The pane's cursor as tmux has it: "1 46,12" is shown at column 47 of row 13, "0 ..."
    // hidden.
    std::string cursor();

    // Makes a logbook entry with Alt-E: callsign, report and note, each ended by Enter.
    void enterContact(const std::string& call, const std::string& report, const std::string& note);

    // On the satellite page (Alt-P done): Page Down until `name` is the satellite chosen, and
    // Enter, which tracks it.
    void trackOnSatellitePage(const std::string& name);

    // At the memory-file name dialog: types `name`, Enter, and accepts it with "y".
    void answerFileName(const std::string& name);
    // F, (1) Load Memory File, `name`: up to the listing of the loaded file.
    void loadMemoryFile(const std::string& name);

    // The screen as text rows (1-25), and with colour escapes.
    std::vector<std::string> screen();
    std::string row(int n) { return screen().at(static_cast<size_t>(n - 1)); }
    std::string screenWithColours();

    // Polls until `pred` holds (default limit 10 s); fails the test with `what` otherwise.
    bool waitFor(const std::string& what, const std::function<bool()>& pred, int limitMs = 10000);
    bool waitScreen(const std::string& text, int limitMs = 10000);
    bool waitRow(int row, const std::string& text, int limitMs = 10000);
    bool waitLog(const std::string& command, int limitMs = 10000);
    // A red message on the prompt line: it stands there, and its second beep, 200 ms after
    // the first, has sounded, so that a key typed now is not thrown away as type-ahead.
    bool waitMessage(const std::string& text);
    bool waitExit(int limitMs = 10000);

    // What rigsim received: one command a line (escaped), and the raw bytes.
    std::vector<std::string> simLog();
    std::string simRaw() { return readFile(dir + "/raw.log"); }
    // The commands received after the first `skip` ones.
    std::vector<std::string> simLogFrom(size_t skip);

    int exitStatus();  // of rigpilot, once it has ended (-1 before)
    int rigpilotPid();
    int rigsimPid() const { return simPid; }
    void killSim();

    std::string dir;      // the program's current directory and the logs
    std::string socket;   // tmux -L name
    int simPid = -1;

    // Runs tmux with this test's private server; returns its output lines.
    std::vector<std::string> tmux(const std::vector<std::string>& args);
    static std::string quote(const std::string& s);
};

}  // namespace e2e
