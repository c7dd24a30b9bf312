// Runs the real rigsim and talks to it through its pseudo-terminal. Waits are bounded but
// generous: they only stop a broken run from hanging, they time nothing.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "info_reply.h"
#include "motion.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(20);

// A file that does not exist yet reads as an empty string, so polling can begin before rigsim has
// created it.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Polls `path` until `done` is true of its contents, or gives up.
template <typename Done>
std::string WaitForFile(const std::string& path, Done done) {
    const auto give_up = Clock::now() + kPatience;
    std::string text;
    while (!done(text = Slurp(path)) && Clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // After a time-out this is the last text read, which the caller's own checks then fail on.
    return text;
}

// Gives each test its own directory and at most one rigsim process and one open port, all cleaned
// up even when an assertion ends the test early.
class RigsimProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the final name over the
        // X's.
        char tmpl[] = "/tmp/rigsim_test.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        // Still set when the test did not call Stop(), or failed before it; the wait keeps a
        // killed child from staying as a zombie.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
        std::system(("rm -rf " + dir_).c_str());
    }

    // Starts rigsim with its files in the test's directory and no reply delay, then waits for the
    // path file, which shows that the pseudo-terminal exists.
    void Start(std::vector<std::string> extra) {
        std::vector<std::string> args = {RIGSIM_BINARY, "--path-file", dir_ + "/path", "--link",
                                         dir_ + "/com1", "--log", dir_ + "/log", "--raw-log",
                                         dir_ + "/raw", "--delay", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = fork();
        if (pid_ == 0) {
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            freopen("/dev/null", "w", stdout);
            execv(argv[0], argv.data());
            // Reached only if execv failed. _exit leaves without running the exit handlers and
            // flushing the buffers copied from the test process.
            _exit(127);
        }
        path_ = WaitForFile(dir_ + "/path", [](const std::string& t) { return !t.empty(); });
        ASSERT_FALSE(path_.empty()) << "rigsim wrote no path";
        path_.pop_back();  // the line end
    }

    void OpenPort(const std::string& path) {
        // O_NOCTTY keeps the port from becoming the test's controlling terminal, where a hangup
        // would raise SIGHUP.
        fd_ = open(path.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd_, 0) << path;
        termios t{};
        tcgetattr(fd_, &t);
        // Without raw mode the terminal would hold replies back until a line end, which they do
        // not have, and echo them to rigsim as if they were commands.
        cfmakeraw(&t);
        tcsetattr(fd_, TCSANOW, &t);
    }

    // Reads until `count` terminators have come (or the line stops).
    std::string ReadReplies(int count) {
        std::string got;
        const auto give_up = Clock::now() + kPatience;
        while (count > 0 && Clock::now() < give_up) {
            pollfd p{fd_, POLLIN, 0};
            // A quiet 100 ms only leads back to the check of the deadline.
            if (poll(&p, 1, 100) <= 0) continue;
            char c;
            // One character at a time, so that whatever follows the last wanted ";" is left for
            // the next call.
            if (read(fd_, &c, 1) != 1) break;
            got += c;
            if (c == ';') --count;
        }
        return got;
    }

    void Send(const std::string& text) {
        ASSERT_EQ(write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Returns the raw wait status: 0 means a normal exit with code 0, while death by the signal
    // itself would give another value.
    int Stop() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        // Tells TearDown that there is no process left to kill.
        pid_ = -1;
        return status;
    }

    std::string dir_, path_;
    pid_t pid_ = -1;
    int fd_ = -1;
};

TEST_F(RigsimProcess, AnswersOverThePtyAndLogsWhatItGot) {
    Start({});
    char target[256] = {};
    // readlink adds no terminator; the zeroed buffer and the byte held back provide it.
    ASSERT_GT(readlink((dir_ + "/com1").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(path_, target);

    OpenPort(dir_ + "/com1");
    // The NUL is added as a char, since a string literal holding it would be cut short there.
    const std::string sent = std::string("id;gIF;CN08;\r") + '\0' + "sm;";
    Send(sent);
    std::string got = ReadReplies(5);
    // "ID007;" and "?;" take 8 characters and the information reply 38, so the last two replies
    // start at 46.
    ASSERT_EQ(got.substr(0, 8), "ID007;?;");
    EXPECT_EQ(rigsim::InfoReplyFault(got.substr(8, 38)), "");
    EXPECT_EQ(got.substr(46), "?;SM0000;");

    std::string log = WaitForFile(dir_ + "/log", [](const std::string& t) {
        return t.find("sm;") != std::string::npos;
    });
    EXPECT_EQ(log, "id;\ngIF;\nCN08;\\r\n\\x00sm;\n");
    EXPECT_EQ(Slurp(dir_ + "/raw"), sent);

    EXPECT_EQ(Stop(), 0);
    // lstat looks at the link itself; stat would also fail on a link left behind whose target is
    // gone.
    struct stat st;
    EXPECT_NE(lstat((dir_ + "/com1").c_str(), &st), 0) << "the link goes with rigsim";
}

TEST_F(RigsimProcess, ThePortCanBeClosedAndOpenedAgain) {
    Start({});
    for (int round = 0; round < 3; ++round) {
        OpenPort(path_);
        Send("IF;");
        EXPECT_EQ(rigsim::InfoReplyFault(ReadReplies(1)), "") << "round " << round;
        close(fd_);
        // The descriptor is closed already, so TearDown must not close it again.
        fd_ = -1;
    }
}

TEST_F(RigsimProcess, AutoInformationStreamsWhileTuning) {
    Start({"--tune", "--tune-ms", "30"});
    OpenPort(path_);
    Send("AI1;");
    std::string got = ReadReplies(5);
    ASSERT_EQ(got.size(), 5 * 38u) << got;
    std::uint64_t last = 0;
    for (int i = 0; i < 5; ++i) {
        std::string reply = got.substr(i * 38, 38);
        ASSERT_EQ(rigsim::InfoReplyFault(reply), "") << reply;
        // Strictly greater: a reply that repeats the frequency before it fails too.
        EXPECT_GT(rigsim::InfoReplyHz(reply), last);
        last = rigsim::InfoReplyHz(reply);
    }
}

TEST_F(RigsimProcess, NoiseComesOnceBeforeTheFirstReply) {
    Start({"--noise", "300", "--noise-seed", "11"});
    OpenPort(path_);
    Send("IF;");
    // The same length and seed give the same bytes here as in rigsim, so the noise can be compared
    // exactly.
    const std::string noise = rigsim::MakeNoise(300, 11);
    const int terminators = static_cast<int>(std::count(noise.begin(), noise.end(), ';'));
    // ReadReplies counts each ";", those inside the noise included, so the real reply is one more.
    std::string got = ReadReplies(terminators + 1);
    ASSERT_EQ(got.substr(0, noise.size()), noise);
    EXPECT_EQ(rigsim::InfoReplyFault(got.substr(noise.size())), "");
    Send("id;");
    // A second burst of noise would show up here in front of the reply.
    EXPECT_EQ(ReadReplies(1), "ID007;");
}

TEST_F(RigsimProcess, HangupAfterClosesTheLine) {
    Start({"--hangup-after-ms", "50"});
    OpenPort(path_);
    Send("IF;");
    ReadReplies(1);
    // The line goes away: reads end (EOF or EIO) instead of waiting for ever.
    const auto give_up = Clock::now() + kPatience;
    bool gone = false;
    while (!gone && Clock::now() < give_up) {
        pollfd p{fd_, POLLIN, 0};
        poll(&p, 1, 100);
        char c;
        // A hangup may show as a poll event or as a failed or empty read; bytes still waiting are
        // read off one by one until then.
        if (p.revents & (POLLHUP | POLLERR)) gone = true;
        else if ((p.revents & POLLIN) && read(fd_, &c, 1) <= 0) gone = true;
    }
    EXPECT_TRUE(gone);
    struct stat st;
    EXPECT_NE(lstat((dir_ + "/com1").c_str(), &st), 0) << "an unplugged adapter leaves no device";
}

}  // namespace

namespace {

// The frequency log has a line for each band at the start and one for every change after, with
// both clocks; the control channel turns a band's dial, which the radio announces.
TEST_F(RigsimProcess, FrequencyLogAndDialControl) {
    // Taken before the start, so that no line of the log can be older.
    timespec before{};
    clock_gettime(CLOCK_REALTIME, &before);
    Start({"--frequency-log", dir_ + "/frequencies", "--control", dir_ + "/control"});
    OpenPort(path_);
    // dc1 gives the controls to the sub band, so FA sets its frequency and not the main band's;
    // dc0 gives them back.
    Send("AI1;dc1;FA00435100000;dc0;");
    ReadReplies(1);  // the change of the sub band, announced
    {
        std::ofstream control(dir_ + "/control");
        // The step counts from the 435100000 just set: 435100000 - 250 = 435099750. The 99 lies
        // outside the bands and "south" is no band.
        control << "sub -250\nmain 145990000\nsub 99\nsouth 1\n" << std::flush;
    }
    // The two dials turned (the bad lines change nothing): one reply, as the newer one replaces
    // the one still waiting for the line.
    EXPECT_EQ(ReadReplies(1).substr(0, 13), "IF00145990000");
    const std::string log = WaitForFile(dir_ + "/frequencies", [](const std::string& t) {
        // Counts line ends and not lines, so the fifth line is complete when the wait is over.
        return std::count(t.begin(), t.end(), '\n') >= 5;
    });
    std::istringstream lines(log);
    struct Line {
        double mono, utc;
        std::string band;
        long long hz;
    };
    std::vector<Line> got;
    // Stops at the first line that does not parse, which then shows as a wrong count below.
    for (Line l; lines >> l.mono >> l.utc >> l.band >> l.hz;) got.push_back(l);
    const std::vector<std::pair<std::string, long long>> want = {
        {"main", 144390000}, {"sub", 435000000}, {"sub", 435100000}, {"sub", 435099750}, {"main", 145990000}};
    ASSERT_EQ(got.size(), want.size()) << log;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].band, want[i].first) << i;
        EXPECT_EQ(got[i].hz, want[i].second) << i;
        EXPECT_GE(got[i].utc, before.tv_sec) << i;
        EXPECT_LT(got[i].utc, before.tv_sec + 60.0) << i;
        if (i > 0) {
            // Equal times are allowed, as two changes may be logged at the same moment.
            EXPECT_GE(got[i].mono, got[i - 1].mono) << i;
        }
    }
    EXPECT_EQ(Stop(), 0);
    struct stat st;
    EXPECT_NE(lstat((dir_ + "/control").c_str(), &st), 0) << "the control FIFO goes with rigsim";
}

}  // namespace
