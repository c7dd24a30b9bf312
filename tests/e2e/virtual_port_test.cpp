// The virtual radio port (--virtual-port): Hamlib's own TS-790 serial driver (rigctl -m 2007)
// gets the same answers through rigpilot as straight from the simulated radio, a rigctld client
// working the radio meanwhile is not disturbed, and the program behind the port counts as a
// client: unkeyed when it goes away, refused its sets when clients may only read.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "rigctld_peer.h"

namespace e2e {
namespace {

// Hamlib 4.7.2's rigctl beside the repository; Debian's 4.5.4 is kRigctl.
const std::string kRigctl47 = std::string(RIGPILOT_SOURCE_DIR) + "/../shared/peers/hamlib-4.7.2/bin/rigctl";

// Every request of the driver's table (its capabilities say Y or E), reads after each set.
// The radio starts on VFO A of the main band, 144.390 MHz FM; VFO B 432.100 MHz USB. Hamlib's
// cache is off, so that reads ask the radio; the mode of VFO B after "V VFOB" (the radio
// refuses the driver's "FR1;") is not read: the driver answers it from its own memory of the
// VFO, which depends on how long ago it last asked.
const char* const kDriverRequests[] = {
    "\\set_cache 0", "f", "m", "v", "t", "s", "i", "x", "j", "c", "\\get_dcd", "e", "l STRENGTH",
    "u TSQL", "u LOCK", "\\get_trn", "\\get_info",
    "F 145500000", "f",
    "M USB 0", "m",
    "M CW 0", "m",
    "V VFOB", "v", "f",
    "V VFOA", "v", "f",
    "T 1", "t", "T 0", "t",
    "J 120", "j", "J 0", "j",
    "C 1000", "c",
    "U TSQL 1", "u TSQL", "U TSQL 0", "u TSQL",
    "U LOCK 1", "u LOCK", "U LOCK 0", "u LOCK",
    "S 1 VFOB", "s", "I 146000000", "i", "X FM 0", "x", "S 0 VFOA", "s",
    "E 5", "e", "V MEM", "v", "V VFOA",
    "G UP", "f", "G DOWN", "f",
    "F 440000000", "f", "F 1270000000", "f", "F 145500000", "f",
};

std::string script() {
    std::string s;
    for (const char* r : kDriverRequests) s += std::string(r) + "\n";
    return s;
}

class VirtualPort : public Session {
protected:
    pid_t servePid = -1, directPid = -1;
    int port = 0;
    std::string link() const { return dir + "/ts790"; }

    void TearDown() override {
        for (pid_t* p : {&servePid, &directPid}) {
            if (*p > 0) {
                ::kill(*p, SIGTERM);
                ::waitpid(*p, nullptr, 0);
                *p = -1;
            }
        }
        if (HasFailure()) std::fprintf(stderr, "rigpilot serve said:\n%s\n", readFile(dir + "/serve.log").c_str());
        Session::TearDown();
    }

    static pid_t spawn(const std::vector<std::string>& argv, const std::string& log) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int in = ::open("/dev/null", O_RDONLY);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::setsid();
            ::unsetenv("RIGPILOT_RIGCTLD");
            std::vector<char*> c;
            for (const auto& a : argv) c.push_back(const_cast<char*>(a.c_str()));
            c.push_back(nullptr);
            ::execv(c[0], c.data());
            ::_exit(127);
        }
        return pid;
    }

    bool exists(const std::string& path) {
        struct stat st{};
        return ::lstat(path.c_str(), &st) == 0;
    }

    // rigsim behind rigpilot serve with the virtual port, and a second rigsim in the same
    // starting state for the driver to talk to straight.
    void startBoth(const std::vector<std::string>& args = {}) {
        ASSERT_EQ(access(kRigctl, X_OK), 0) << "Hamlib's rigctl is needed (Debian libhamlib-utils)";
        ASSERT_EQ(access(kRigctl47.c_str(), X_OK), 0) << "Hamlib 4.7.2's rigctl is needed at " << kRigctl47;
        startSim({"--delay", "5"});
        directPid = spawn({RIGSIM_BIN, "--link", dir + "/direct", "--delay", "5"}, dir + "/direct.out");
        port = freePort();
        std::vector<std::string> argv = {RIGPILOT_BIN, "serve", "--device", dir + "/com1",
                                         "--rigctld=" + std::to_string(port), "--virtual-port", link()};
        argv.insert(argv.end(), args.begin(), args.end());
        servePid = spawn(argv, dir + "/serve.log");
        ASSERT_TRUE(waitFor("the radio answering and the virtual port", [&] {
            return exists(link()) && exists(dir + "/direct") &&
                   readFile(dir + "/serve.log").find("radio answering") != std::string::npos;
        }));
    }

    // The driver's answers (standard output alone: its debugging goes to standard error).
    std::vector<std::string> drive(const std::string& rigctl, const std::string& path) {
        const std::string in = dir + "/requests";
        {
            const int fd = ::open(in.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const std::string s = script();
            EXPECT_EQ(::write(fd, s.data(), s.size()), static_cast<ssize_t>(s.size()));
            ::close(fd);
        }
        const Ran r = runCommand({"/bin/sh", "-c", "exec " + rigctl + " -m 2007 -r " + path + " - < " + in + " 2>/dev/null"});
        return linesOf(r.out);
    }
};

TEST_F(VirtualPort, HamlibsTs790DriverGetsTheRadiosOwnAnswers) {
    startBoth();
    for (const std::string& rigctl : {std::string(kRigctl), kRigctl47}) {
        SCOPED_TRACE(rigctl);
        // Each run starts where the previous left both radios.
        const auto straight = drive(rigctl, dir + "/direct");
        const auto through = drive(rigctl, link());
        ASSERT_GT(straight.size(), std::size(kDriverRequests) / 2) << "the driver did not get through to rigsim";
        EXPECT_EQ(through, straight);
    }
}

TEST_F(VirtualPort, ARigctldClientAndThePortDoNotDisturbEachOther) {
    startBoth();
    // A logger on the rigctld port polls all the while; every answer it gets is a whole one.
    std::atomic<bool> stop{false};
    std::vector<std::string> bad;
    int polls = 0;
    std::thread logger([&] {
        Client c(port);
        while (!stop) {
            c.send("f VFOA\nl VFOA STRENGTH\n");
            const std::string f = c.line(), l = c.line();
            if (f.find_first_not_of("0123456789") != std::string::npos || f.empty()) bad.push_back("f: " + f);
            if (l.find_first_not_of("-0123456789") != std::string::npos || l.empty()) bad.push_back("l: " + l);
            ++polls;
        }
    });
    const auto straight = drive(kRigctl, dir + "/direct");
    const auto through = drive(kRigctl, link());
    stop = true;
    logger.join();
    EXPECT_EQ(through, straight);
    EXPECT_TRUE(bad.empty()) << bad.front();
    EXPECT_GT(polls, 10);
    // What the driver set, the logger reads.
    Client c(port);
    c.send("f VFOA\n");
    EXPECT_EQ(c.line(), "145500000");
}

// The program behind the port, by hand: it opens the link, writes, reads, closes.
struct PortProgram {
    int fd = -1;
    explicit PortProgram(const std::string& path) { fd = ::open(path.c_str(), O_RDWR | O_NOCTTY); }
    ~PortProgram() { close(); }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    std::string ask(const std::string& text, int waitMs = 1500) {
        (void)!::write(fd, text.data(), text.size());
        std::string got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char buf[256];
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n > 0) got.append(buf, static_cast<size_t>(n));
            }
        }
        return got;
    }
};

TEST_F(VirtualPort, AProgramThatGoesAwayKeyedIsUnkeyedAndReadOnlyRefusesSets) {
    struct Case {
        std::vector<std::string> args;
        std::string ask, answer;
        bool reachesRadio;
    };
    const Case cases[] = {
        {{}, "FA00145600000;FA;", "FA00145600000;", true},
        {{"--rigctld-read-only"}, "FA00145600000;FA;", "?;FA00144390000;", false},
        {{}, "XX;ID;IF", "?;ID007;", false},  // unknown, then a read, then half a command
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ask);
        startBoth(c.args);
        {
            PortProgram program(link());
            ASSERT_GE(program.fd, 0);
            EXPECT_EQ(program.ask(c.ask), c.answer);
        }
        // Polled without failing: in two of the cases nothing is to come.
        bool reached = false;
        for (int i = 0; i < 30 && !reached; ++i) {
            reached = readFile(dir + "/sim.log").find("FA00145600000;") != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(reached, c.reachesRadio);
        TearDown();
        SetUp();
    }
    // Keyed, then gone without a word: the radio gets "rx;".
    startBoth();
    {
        PortProgram program(link());
        program.ask("TX;", 500);
        ASSERT_TRUE(waitFor("tx; on the radio", [&] { return readFile(dir + "/sim.log").find("tx;") != std::string::npos; }));
    }
    EXPECT_TRUE(waitFor("rx; after the program closed the port",
                        [&] { return readFile(dir + "/sim.log").find("rx;") != std::string::npos; }, 3000));
    EXPECT_NE(readFile(dir + "/serve.log").find("the virtual port was closed"), std::string::npos);
}

TEST_F(VirtualPort, TheLinkIsRefusedOverAFileReplacedWhenStaleAndRemovedAtExit) {
    ASSERT_EQ(access(kRigctl, X_OK), 0) << "Hamlib's rigctl is needed (Debian libhamlib-utils)";
    startSim();
    // A file of the operator's is never replaced.
    {
        const int fd = ::open(link().c_str(), O_WRONLY | O_CREAT, 0644);
        ::close(fd);
    }
    const Ran refused = runCommand({RIGPILOT_BIN, "serve", "--device", dir + "/com1", "--rigctld=0", "--virtual-port", link()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("exists and is not a link left by an earlier run"), std::string::npos) << refused.err;
    EXPECT_TRUE(exists(link()));
    // A link into /dev/pts whose terminal is gone is an earlier run's: replaced.
    ::unlink(link().c_str());
    ASSERT_EQ(::symlink("/dev/pts/999999", link().c_str()), 0);
    port = freePort();
    servePid = spawn({RIGPILOT_BIN, "serve", "--device", dir + "/com1", "--rigctld=" + std::to_string(port),
                      "--virtual-port", link()},
                     dir + "/serve.log");
    ASSERT_TRUE(waitFor("the link to the new terminal", [&] {
        char to[256] = {};
        return ::readlink(link().c_str(), to, sizeof to - 1) > 0 && std::string(to) != "/dev/pts/999999";
    }));
    ::kill(servePid, SIGTERM);
    ::waitpid(servePid, nullptr, 0);
    servePid = -1;
    EXPECT_FALSE(exists(link()));
}

}  // namespace
}  // namespace e2e
