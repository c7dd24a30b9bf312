// Start-up, quitting, restarting and the port error screen, in a real terminal.
#include <csignal>

#include "harness.h"

namespace e2e {
namespace {

// Adds nothing to Session but a suite name. The tests mostly compare the whole byte stream rigsim
// received with kStartupBytes plus what the keys add, so a stray or repeated command fails them as
// surely as a missing one.
class Startup : public Session {};

TEST_F(Startup, AnswerOneGreetsTheRadioAndSendsNothingMoreUntilAKey) {
    startOnCom1();
    const std::vector<std::string> greeting = {"AI1;", "fn0;", "dc0;", "if;", "to;", "fn0;"};
    ASSERT_TRUE(waitFor("the greeting in the command log", [&] { return simLog() == greeting; }));
    key("g");
    // The stream must equal the greeting followed directly by "gIF;", so anything sent between the
    // greeting and the key would show here.
    ASSERT_TRUE(waitFor("the key's bytes", [&] { return simRaw() == kStartupBytes + "gIF;"; }));
}

TEST_F(Startup, QuitEndsWithStatusZeroAndASaneTerminal) {
    startOnCom1();
    key("q");
    ASSERT_TRUE(waitExit());
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(simRaw(), kStartupBytes);
    const std::string stty = readFile(dir + "/stty");
    // stty writes a disabled setting with a minus, as in "-icanon", so the leading blank matches
    // only the enabled one. The blank after "echo" below keeps "echoe" and "echok" from matching.
    EXPECT_NE(stty.find(" icanon"), std::string::npos);
    EXPECT_NE(stty.find(" echo "), std::string::npos);
}

TEST_F(Startup, EscapeStartsOverAndGreetsTheRadioAgain) {
    startOnCom1();
    key("Escape");
    ASSERT_TRUE(waitScreen("Which Comport is your IF-232C connected to ?"));
    key("1");
    // The record runs on across the restart, so a full second greeting reads as kStartupBytes
    // twice.
    ASSERT_TRUE(waitFor("the second greeting", [&] { return simRaw() == kStartupBytes + kStartupBytes; }));
}

TEST_F(Startup, NoPortGivesThePortErrorScreenThenContinueOrQuit) {
    start();
    key("3");
    ASSERT_TRUE(waitScreen("An I/O ERROR was detected in trying to initialize the Comport you selected."));
    EXPECT_NE(row(16).find("Press C to continue or Q to quit."), std::string::npos);
    // Neither of the keys offered; the "c" after it must still lead back to the port question.
    key("x");
    key("c");
    ASSERT_TRUE(waitScreen("Which Comport is your IF-232C connected to ?"));
    key("4");
    ASSERT_TRUE(waitScreen("Press C to continue or Q to quit."));
    key("q");
    ASSERT_TRUE(waitExit());
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(simRaw(), "");
}

TEST_F(Startup, APortThatDoesNotExistShowsTheReason) {
    start({}, "RIGPILOT_COM1=/dev/rigpilot-no-such-port");
    key("1");
    ASSERT_TRUE(waitScreen("/dev/rigpilot-no-such-port: No such file or directory"));
    EXPECT_NE(row(12).find("An I/O ERROR"), std::string::npos);
}

TEST_F(Startup, TheRadioSideHangingUpShowsThePortErrorScreen) {
    startOnCom1();
    // The port is already open here, so the error comes up while running and not from the choice
    // of a port.
    killSim();
    ASSERT_TRUE(waitScreen("An I/O ERROR was detected"));
    ASSERT_TRUE(waitScreen("hung up"));
    key("c");
    ASSERT_TRUE(waitScreen("Which Comport is your IF-232C connected to ?"));
}

TEST_F(Startup, ASecondProgramOnTheSamePortGetsThePortErrorScreen) {
    startOnCom1();
    // A second rigpilot in a second window of the same terminal server.
    const std::string second = std::string("cd ") + dir +
                               " && env TERM=tmux-256color LANG=C.UTF-8 RIGPILOT_COM1=" + dir + "/com1 " +
                               RIGPILOT_BIN + "; sleep 600";
    // With -d the new window does not become the current one. The "sleep 600" in its command keeps
    // the window open should rigpilot end, so its pane can still be captured.
    run({TMUX_BIN, "-L", socket, "new-window", "-d", "-t", ":9", second});
    ASSERT_TRUE(waitFor("the second program's port question", [&] {
        return run({TMUX_BIN, "-L", socket, "capture-pane", "-p", "-t", ":9"}).find("Which Comport") !=
               std::string::npos;
    }));
    run({TMUX_BIN, "-L", socket, "send-keys", "-t", ":9", "1"});
    ASSERT_TRUE(waitFor("the second program's port error screen", [&] {
        return run({TMUX_BIN, "-L", socket, "capture-pane", "-p", "-t", ":9"}).find("in use by another program") !=
               std::string::npos;
    }));
    // The first one still owns the radio.
    key("g");
    // A single greeting in the stream also shows that the second program got no byte through to
    // the radio.
    ASSERT_TRUE(waitFor("the first program's key", [&] { return simRaw() == kStartupBytes + "gIF;"; }));
}

TEST_F(Startup, TerminatingSignalsRestoreTheTerminal) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        // The fixture is already set up on entry, so each signal, the first included, gets a fresh
        // session in place of the old one.
        TearDown();
        SetUp();
        startOnCom1();
        key("F4");  // a dialog is open
        const int pid = rigpilotPid();
        // kill() with 0 or a negative pid signals whole groups of processes, the test's own among
        // them, so a failed lookup must stop here.
        ASSERT_GT(pid, 0);
        kill(pid, sig);
        ASSERT_TRUE(waitExit());
        // The shell's convention for signals: 143 for SIGTERM (15), 129 for SIGHUP (1).
        EXPECT_EQ(exitStatus(), 128 + sig);
        const std::string stty = readFile(dir + "/stty");
        EXPECT_NE(stty.find(" icanon"), std::string::npos);
        EXPECT_NE(stty.find(" echo "), std::string::npos);
    }
}

TEST_F(Startup, ASmallTerminalShowsAMessageAndComesBack) {
    startOnCom1();
    run({TMUX_BIN, "-L", socket, "resize-window", "-x", "60", "-y", "20"});
    ASSERT_TRUE(waitFor("the size message", [&] {
        return run({TMUX_BIN, "-L", socket, "capture-pane", "-p"}).find("of 80 x 25 characters.") !=
               std::string::npos;
    }));
    run({TMUX_BIN, "-L", socket, "resize-window", "-x", "80", "-y", "25"});
    ASSERT_TRUE(waitFor("the screen to come back", [&] {
        return run({TMUX_BIN, "-L", socket, "capture-pane", "-p"}).find("of 80 x 25") == std::string::npos;
    }));
    key("g");
    // One greeting and one key: the resizing neither sent anything nor greeted the radio again.
    ASSERT_TRUE(waitFor("a key after the resize", [&] { return simRaw() == kStartupBytes + "gIF;"; }));
}

}  // namespace
}  // namespace e2e
