// The command line: help, version, mistakes, the port paths and terminals that cannot work.
#include <fstream>

#include "harness.h"

namespace e2e {
namespace {

// The short usage text that follows the message when the command line is wrong. The mistakes test
// compares standard error with message plus kUsage character for character, so a new wording in
// the program has to be made here as well. The text of --help is a different, longer one.
const std::string kUsage =
    "Usage: rigpilot [OPTIONS] | rigpilot COMMAND [ARGUMENTS]   ('rigpilot --help' lists them)\n";

// Adds nothing to Session; it gives these tests their name. Three of them run the program to its
// end with runCommand and judge status, standard output and standard error. The --com1 test drives
// a whole session with keys, and the terminal test opens tmux panes of its own.
class CommandLine : public Session {};

TEST_F(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
    for (const std::string flag : {"--help", "-h"}) {
        const Ran r = runCommand({RIGPILOT_BIN, flag});
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(r.err, "") << flag;
        // rfind with position 0 can only match at the very start, so this reads "begins with"; the
        // rest of the help may change freely, apart from the words looked for below.
        EXPECT_EQ(r.out.rfind("Usage: rigpilot [OPTIONS]\n       rigpilot COMMAND [ARGUMENTS]\n", 0), 0u) << r.out;
        for (const char* word : {"--com1 PATH", "--com2 PATH", "--rigctld[=[ADDR:]PORT]", "-h, --help", "-V, --version", "Exit status"}) {
            EXPECT_NE(r.out.find(word), std::string::npos) << flag << " lacks " << word;
        }
    }
    for (const std::string flag : {"--version", "-V"}) {
        const Ran r = runCommand({RIGPILOT_BIN, flag});
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(r.out, std::string("rigpilot ") + RIGPILOT_VERSION +
                             "\n"
                             "Copyright (C) 2026 the rigpilot developers\n"
                             "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                             "This is free software: you are free to change and redistribute it.\n"
                             "There is NO WARRANTY, to the extent permitted by law.\n")
            << flag;
        EXPECT_EQ(r.err, "") << flag;
    }
}

// "--frequency=145" must be reported without its value. In the last case "/dev/ttyUSB0" is taken
// as the argument of --com1, which leaves only "extra" to complain about.
TEST_F(CommandLine, MistakesNameWhatWasWrongWithTheUsageAndStatusTwo) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--frequency"}, "rigpilot: unknown option '--frequency'\n"},
        {{"--frequency=145"}, "rigpilot: unknown option '--frequency'\n"},
        {{"-x"}, "rigpilot: unknown option '-x'\n"},
        {{"--com1"}, "rigpilot: option '--com1' needs an argument\n"},
        {{"--version=2"}, "rigpilot: option '--version' takes no argument\n"},
        {{"tune"}, "rigpilot: unknown command 'tune'\n"},
        {{"--com1", "/dev/ttyUSB0", "extra"}, "rigpilot: unexpected argument 'extra'\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {RIGPILOT_BIN};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const Ran r = runCommand(argv);
        EXPECT_EQ(r.status, 2) << c.message;
        // Equality, not a search: one message, then the usage, and nothing before, between or
        // after.
        EXPECT_EQ(r.err, c.message + kUsage);
        EXPECT_EQ(r.out, "") << c.message;
    }
}

TEST_F(CommandLine, Com1OnTheCommandLineWinsOverTheEnvironment) {
    // The environment names a path that does not exist, so the start-up commands can reach the
    // simulator only if the path on the command line was taken.
    start({}, "RIGPILOT_COM1=/nonexistent/ttyS9", "--com1 " + quote(dir + "/com1"));
    key("1");
    ASSERT_TRUE(waitFor("the start-up commands", [&] { return simRaw() == kStartupBytes; }));
    // RunMainLoop answers a pending "q" with QuitRequested, which StationProgram::run turns into
    // status 0.
    key("q");
    ASSERT_TRUE(waitExit());
    EXPECT_EQ(exitStatus(), 0);
}

TEST_F(CommandLine, TerminalsThatCannotAddressTheCursorAreRefusedBeforeAnythingIsDrawn) {
    const struct {
        std::string env;
        std::string message;
    } cases[] = {
        {"TERM=dumb", "rigpilot: TERM=dumb cannot move the cursor; rigpilot needs one that can: xterm and its kin, "
                      "the Linux console, tmux or screen."},
        {"-u TERM", "rigpilot: TERM is not set, so the terminal cannot be used; rigpilot needs one that can: xterm "
                    "and its kin, the Linux console, tmux or screen."},
        {"TERM=no-such-terminal", "rigpilot: TERM=no-such-terminal names no terminal described on this system; "
                                  "rigpilot needs one that can: xterm and its kin, the Linux console, tmux or "
                                  "screen."},
    };
    int n = 0;
    // The sleep keeps each session alive after its check, so every case needs a session name of
    // its own.
    for (const auto& c : cases) {
        // The pane is a real terminal; the message is all that may appear in it.
        const std::string name = "case" + std::to_string(++n);
        // c.env is spliced into the arguments of env: "TERM=dumb" sets the variable, "-u TERM"
        // removes it. The longest message has 158 characters; at 200 columns it stays on one row,
        // where a narrower pane would wrap it and break the comparison below. Without the sleep
        // the pane would close before it could be read.
        tmux({"new-session", "-d", "-s", name, "-x", "200", "-y", "25",
              "env " + c.env + " " + RIGPILOT_BIN + "; echo \"status $?\"; sleep 600"});
        auto pane = [&] { return tmux({"capture-pane", "-p", "-t", name}); };
        ASSERT_TRUE(waitFor("the exit status", [&] {
            // The shell prints the status line only after rigpilot has ended, so once it is seen
            // the message is complete.
            for (const auto& line : pane()) {
                if (line.rfind("status ", 0) == 0) return true;
            }
            return false;
        }));
        std::vector<std::string> shown;
        // A capture also holds the unused rows of the screen as empty lines; they are dropped.
        for (const auto& line : pane()) {
            if (!line.empty()) shown.push_back(line);
        }
        // Exactly two lines may remain, so anything drawn before the refusal fails the test.
        EXPECT_EQ(shown, (std::vector<std::string>{c.message, "status 1"})) << c.env;
    }
}

// A file that is not what the command reads is said to be so, with status 1 and nothing on
// standard output; an empty memory file or logbook is one, and gives the header alone.
TEST_F(CommandLine, AFileThatIsNotWhatTheCommandReadsIsRefusedAndAnEmptyOneIsTaken) {
    std::string random;
    unsigned seed = 99;
    // The fixed seed gives the same 1000 bytes on every run. Unsigned arithmetic wraps by
    // definition, and the shift takes higher bits because the low bits of such a generator repeat
    // quickly.
    for (int i = 0; i < 1000; ++i) random += static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    const std::string chirpHeader =
        "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,TStep,Skip,Comment,"
        "URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";
    const std::string elements = std::string(RIGPILOT_SOURCE_DIR) + "/tests/e2e/data/elements.tle";
    const struct {
        const char* command;
        std::string bytes;
        int status;
        const char* said;  // on standard error; "" for nothing
    } cases[] = {
        {"export-chirp", random, 1, "X:1: not a memory file: "},
        {"export-chirp", std::string(1000, '\0'), 1, "X:1: not a memory file: 1 field where a record has ten\n"},
        {"export-chirp", "hello world", 1, "X:1: not a memory file: 1 field where a record has ten\n"},
        {"export-chirp", "0, ,05,00146940000,4,0,1,08,2,club\r\nhello world\r\n", 1,
         "X:2: not a memory file: 1 field where a record has ten\n"},
        {"export-chirp", "", 0, ""},
        {"export-chirp", "\x1a", 0, ""},
        {"export-adif", random, 1, "X: not a logbook: no line is a contact; nothing written\n"},
        {"export-adif", std::string(1000, '\0'), 1, "X: not a logbook: no line is a contact; nothing written\n"},
        {"export-adif", "hello world", 1, "X: not a logbook: no line is a contact; nothing written\n"},
        {"export-adif", "", 0, ""},
        {"passes", "", 0, "X: no element set in it\n"},  // beside the element file that has them
    };
    for (const auto& c : cases) {
        const std::string file = dir + "/X";
        {
            // The temporary stream is closed at the end of this statement, so the bytes are on
            // file before the command starts. The string is written by its length, zero bytes
            // included.
            std::ofstream(file, std::ios::binary) << c.bytes;
        }
        std::vector<std::string> argv = {RIGPILOT_BIN, c.command, "X"};
        if (std::string(c.command) == "passes") {
            // The good element file comes first and X second: the command still succeeds with
            // status 0, but has to name X as empty.
            argv = {RIGPILOT_BIN, "passes", "--qth", "JO62QM", "--from", "2018-01-21T00:00:00Z", "--hours", "1",
                    "--tle", elements, "--tle", "X", "FO-29"};
        }
        // Running in dir lets the file be given as plain "X", the name the expected messages
        // carry.
        const Ran r = runCommand(argv, dir, {"XDG_CONFIG_HOME=" + dir + "/config", "TZ=UTC"});
        const std::string what = std::string(c.command) + " of " + std::to_string(c.bytes.size()) + " bytes";
        EXPECT_EQ(r.status, c.status) << what << ": " << r.err;
        const std::string said = std::string("rigpilot ") + c.command + ": " + c.said;
        // Three strengths of check. An empty c.said demands silence. Text ending in a line end is
        // a whole message and may stand anywhere: for passes, "rigpilot passes: X: no element set
        // in it\n". Text without one, as for the random bytes given to export-chirp, must open
        // standard error and leaves the rest of the line open. The prefix keeps said from being
        // empty, so back() is valid.
        if (*c.said == 0) {
            EXPECT_EQ(r.err, "") << what;
        } else if (said.back() == '\n') {
            EXPECT_NE(r.err.find(said), std::string::npos) << what << ": " << r.err;
        } else {
            EXPECT_EQ(r.err.rfind(said, 0), 0u) << what << ": " << r.err;
        }
        if (c.status != 0) {
            EXPECT_EQ(r.out, "") << what;
        }
        // Holds for the empty file and for the one with the single byte \x1a alike.
        if (std::string(c.command) == "export-chirp" && c.status == 0) {
            EXPECT_EQ(r.out, chirpHeader) << what;
        }
        // In ADIF <EOH> ends the header and <EOR> ends a record, so this asks for a header with no
        // contacts after it.
        if (std::string(c.command) == "export-adif" && c.status == 0) {
            EXPECT_NE(r.out.find("<EOH>"), std::string::npos) << what;
            EXPECT_EQ(r.out.find("<EOR>"), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace e2e
