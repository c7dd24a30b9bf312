// Alt-S, the command shell, and Alt-T, the date and time on the panel.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "logbook_fixture.h"

namespace rp::test {
namespace {

const std::string kBanner = "Type 'EXIT' to return to the Rigpilot";

TEST_F(LogbookTest, ShellGetsACleanScreenWithTheBannerAndGivesBackTheStatusDisplay) {
    shell.during = [&](Console&) {
        expectText(2, 1, kBanner, 15, 0);
        expectText(1, 1, std::string(80, ' '), 15, 0);
        expectText(13, 1, std::string(80, ' '), 15, 0);
        EXPECT_EQ(con.row(), 2);
        EXPECT_EQ(con.col(), 1 + int(kBanner.size()));
    };
    const auto opens = link.opens;
    RunCommandShell(*prog);
    EXPECT_EQ(shell.runs, 1);
    EXPECT_EQ(shell.banner, kBanner);
    EXPECT_TRUE(showsStatusDisplay());
    // The radio link was left alone: still open, not reopened, nothing sent.
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(link.opens, opens);
    EXPECT_TRUE(link.writes.empty());
}

TEST_F(LogbookTest, ShellThatCannotStartIsToldAndEscapeGivesBackTheStatusDisplay) {
    shell.starts = false;
    scriptMessageUntilEscape(" THE COMMAND SHELL CANNOT BE STARTED - PRESS ESC KEY TO RESUME ",
                             {"x", keys::kEnter});
    RunCommandShell(*prog);
    EXPECT_TRUE(con.scriptDone());
    EXPECT_TRUE(showsStatusDisplay(true));
}

// The date and time replace the panel label for the pause; the receive event is served
// meanwhile, and keys typed then wait for the dispatcher.
TEST_F(LogbookTest, DateAndTimeStandInPlaceOfTheLabelDuringThePause) {
    struct WatchedLink : FakeLink {
        std::function<void()> onServe;
        int waiting() override {
            if (onServe) onServe();
            return FakeLink::waiting();
        }
    } watched;
    Platform pf{con, watched, clock, shell};
    pf.stepMicros = 0;
    Program p(pf);
    p.st.eventArmed = true;
    watched.open("/dev/test-com1", "com1:4800,n,8,2,ds,cs,pe");
    std::vector<std::string> shown;
    watched.onServe = [&] {
        shown.push_back(con.text(10, 26, 30));
        expectColours(10, 26, 30, 15, 0);
    };
    p.at(10, 26, 1, 7, "  KENWOOD TRIBANDER  TS-790");
    p.con.print("E  ");  // a model name written over the label's end
    con.typeAhead("x");
    ShowDateTime(p);
    clock.time = "21:30:19";
    ShowDateTime(p);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(), "      12-20-2026 21:30:05     ");
    EXPECT_EQ(shown.back(), "      12-20-2026 21:30:19     ");
    expectText(10, 26, "  KENWOOD TRIBANDER  TS-790A  ", 1, 7);
    EXPECT_EQ(con.beeps, 2);
    EXPECT_FALSE(con.scriptDone());  // the key was not read
}

// The real shell, started on a virtual console: its output goes to standard output, which the
// test catches in a file.
class RealShellTest : public LogbookTest {
protected:
    void SetUp() override {
        LogbookTest::SetUp();
        const char* s = std::getenv("SHELL");
        hadShell_ = s != nullptr;
        if (s) oldShell_ = s;
    }
    void TearDown() override {
        if (hadShell_) {
            ::setenv("SHELL", oldShell_.c_str(), 1);
        } else {
            ::unsetenv("SHELL");
        }
        LogbookTest::TearDown();
    }
    // Runs the shell with standard input from `input` and standard output to a file; returns
    // what run() said, and what the shell wrote in `output`.
    bool runShell(const std::string& input, std::string& output) {
        writeFile("in.txt", input);
        std::fflush(stdout);
        const int savedIn = ::dup(STDIN_FILENO);
        const int savedOut = ::dup(STDOUT_FILENO);
        const int in = ::open("in.txt", O_RDONLY);
        const int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        const bool started = CommandShell{}.run(con, kBanner);
        ::dup2(savedIn, STDIN_FILENO);
        ::dup2(savedOut, STDOUT_FILENO);
        for (int fd : {savedIn, savedOut, in, out}) ::close(fd);
        output = readFile("out.txt");
        return started;
    }

private:
    bool hadShell_ = false;
    std::string oldShell_;
};

TEST_F(RealShellTest, RunsTheOperatorsShellAfterTheBannerAndComesBack) {
    writeFile("myshell", "#!/bin/sh\necho \"shell ran with $# arguments\"\n");
    ::chmod("myshell", 0755);
    ::setenv("SHELL", (dir + "/myshell").c_str(), 1);
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    std::string output;
    EXPECT_TRUE(runShell("", output));
    const size_t banner = output.find(kBanner);
    ASSERT_NE(banner, std::string::npos) << output;
    EXPECT_NE(output.find("shell ran with 0 arguments", banner), std::string::npos) << output;
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);  // the program's own handling is back
}

TEST_F(RealShellTest, WithoutShellSetTheSystemShellReadsTheTerminal) {
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        if (value) {
            ::setenv("SHELL", value, 1);
        } else {
            ::unsetenv("SHELL");
        }
        std::string output;
        EXPECT_TRUE(runShell("echo typed at the prompt\nexit\n", output));
        EXPECT_NE(output.find("typed at the prompt"), std::string::npos) << output;
    }
}

TEST_F(RealShellTest, AShellThatCannotBeStartedIsReported) {
    writeFile("notrunnable", "#!/bin/sh\necho never\n");
    ::chmod("notrunnable", 0644);
    for (const std::string& shellPath : {dir + "/notrunnable", dir + "/missing"}) {
        SCOPED_TRACE(shellPath);
        ::setenv("SHELL", shellPath.c_str(), 1);
        std::string output;
        EXPECT_FALSE(runShell("", output));
        EXPECT_EQ(output.find("never"), std::string::npos);
    }
}

}  // namespace
}  // namespace rp::test
