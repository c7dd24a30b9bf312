// The command line: help, version, mistakes, the port paths and terminals that cannot work.
#include "harness.h"

namespace e2e {
namespace {

// Standard error ends with this line after each command-line mistake tested below.
const std::string kUsage =
    "Usage: rigpilot [OPTIONS] | rigpilot COMMAND [ARGUMENTS]   ('rigpilot --help' lists them)\n";

// Adds nothing to Session; it gives these tests a suite name of their own.
class CommandLine : public Session {};

TEST_F(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
    for (const std::string flag : {"--help", "-h"}) {
        const Ran r = runCommand({RIGPILOT_BIN, flag});
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(r.err, "") << flag;
        // rfind with position 0 can match only at the start, so this tests the prefix.
        EXPECT_EQ(r.out.rfind("Usage: rigpilot [OPTIONS]\n       rigpilot COMMAND [ARGUMENTS]\n", 0), 0u) << r.out;
        // Looks only for the options and the heading, which leaves the wording of the help free to
        // change.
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

// The message names the option alone, without its value: "--frequency=145" is reported as
// '--frequency'. Standard output stays empty, so a script reading it gets no usage text.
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
        EXPECT_EQ(r.err, c.message + kUsage);
        EXPECT_EQ(r.out, "") << c.message;
    }
}

TEST_F(CommandLine, Com1OnTheCommandLineWinsOverTheEnvironment) {
    // The path in the environment does not exist, so the start-up bytes can reach the simulator
    // only if the option's path was used.
    start({}, "RIGPILOT_COM1=/nonexistent/ttyS9", "--com1 " + quote(dir + "/com1"));
    // Answers the port question with COM1, the port both settings name.
    key("1");
    ASSERT_TRUE(waitFor("the start-up commands", [&] { return simRaw() == kStartupBytes; }));
    // Sent once the start-up commands are through, when the main loop takes keys; q there ends the
    // program with status 0.
    key("q");
    ASSERT_TRUE(waitExit());
    EXPECT_EQ(exitStatus(), 0);
}

// Runs in a tmux pane, because the refusal concerns a real terminal whose TERM is wrong or
// missing. tmux sets TERM in its panes, so env changes or removes it for rigpilot alone.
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
    for (const auto& c : cases) {
        // The pane is a real terminal; the message is all that may appear in it.
        const std::string name = "case" + std::to_string(++n);
        // The messages are longer than 80 characters; 200 columns keep each on one row, as the
        // comparison needs. The echo makes the exit status visible, and the sleep keeps the pane
        // alive for capturing.
        tmux({"new-session", "-d", "-s", name, "-x", "200", "-y", "25",
              "env " + c.env + " " + RIGPILOT_BIN + "; echo \"status $?\"; sleep 600"});
        auto pane = [&] { return tmux({"capture-pane", "-p", "-t", name}); };
        // The status line is printed after rigpilot has ended, so once it shows, the message is
        // complete.
        ASSERT_TRUE(waitFor("the exit status", [&] {
            for (const auto& line : pane()) {
                if (line.rfind("status ", 0) == 0) return true;
            }
            return false;
        }));
        std::vector<std::string> shown;
        for (const auto& line : pane()) {
            // Unused rows of the pane are captured as empty lines and dropped.
            if (!line.empty()) shown.push_back(line);
        }
        // Equality of the whole list proves that nothing but the message was left on the screen.
        EXPECT_EQ(shown, (std::vector<std::string>{c.message, "status 1"})) << c.env;
    }
}

}  // namespace
}  // namespace e2e
