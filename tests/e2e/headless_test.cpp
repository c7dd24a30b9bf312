// The headless mode (rigpilot serve) as a service runs it: no terminal, standard input
// /dev/null, no TERM, its log on standard error; driven by Hamlib's rigctl and a plain client
// against rigsim, through a radio that is not there yet, falls silent, loses its port and is
// stopped while a client keyed it.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <csignal>
#include <thread>

#include "rigctld_peer.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

class Headless : public Session {
protected:
    int port = 0;
    pid_t servePid = -1;
    int serveStatus = -2;  // its exit status once reaped; -1: a signal ended it

    void TearDown() override {
        if (servePid > 0) {
            ::kill(servePid, SIGKILL);
            ::waitpid(servePid, nullptr, 0);
        }
        if (HasFailure()) std::fprintf(stderr, "rigpilot serve said:\n%s\n", log().c_str());
        // A stopped rigsim would never end.
        if (simPid > 0) ::kill(simPid, SIGCONT);
        Session::TearDown();
    }

    // rigpilot serve on a free port, the radio at dir/com1, with `args`, as systemd starts it:
    // standard input /dev/null, no TERM, standard output and error to dir/serve.log.
    // `env`: "NAME=value" set for it.
    void startServe(const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {}) {
        ASSERT_EQ(access(kRigctl, X_OK), 0) << "Hamlib's rigctl is needed (Debian libhamlib-utils)";
        port = freePort();
        std::vector<std::string> argv = {RIGPILOT_BIN, "serve", "--device", dir + "/com1",
                                         "--rigctld=" + std::to_string(port)};
        argv.insert(argv.end(), args.begin(), args.end());
        servePid = ::fork();
        if (servePid == 0) {
            const int in = ::open("/dev/null", O_RDONLY);
            const int out = ::open((dir + "/serve.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::setsid();  // no controlling terminal
            ::unsetenv("TERM");
            ::unsetenv("RIGPILOT_COM1");
            ::unsetenv("RIGPILOT_RIGCTLD");
            for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> cargv;
            for (auto& a : argv) cargv.push_back(a.data());
            cargv.push_back(nullptr);
            ::execv(cargv[0], cargv.data());
            ::_exit(127);
        }
        ASSERT_TRUE(waitLogLine("started: radio on " + dir + "/com1, rigctld clients on 127.0.0.1:" +
                                std::to_string(port)));
    }

    std::string log() { return readFile(dir + "/serve.log"); }
    bool logHas(const std::string& text) { return log().find(text) != std::string::npos; }
    bool waitLogLine(const std::string& text, int limitMs = 10000) {
        return waitFor("\"" + text + "\" in the log", [&] { return logHas(text); }, limitMs);
    }
    // The log lines that hold `text`.
    size_t logCount(const std::string& text) {
        size_t n = 0;
        for (const auto& l : linesOf(log())) n += l.find(text) != std::string::npos;
        return n;
    }

    // Whether it has ended (its status in serveStatus).
    bool ended() {
        if (servePid <= 0) return true;
        int st = 0;
        if (::waitpid(servePid, &st, WNOHANG) != servePid) return false;
        serveStatus = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        servePid = -1;
        return true;
    }

    Ran rigctl(const std::vector<std::string>& commands) const { return e2e::rigctl(port, commands); }
    // Hamlib's rigctl reads the frequency: the radio is served.
    bool served() {
        const Ran r = rigctl({"f"});
        return r.status == 0 && r.out.find("144390000") != std::string::npos;
    }
};

TEST_F(Headless, NeedsNoTerminalAndTakesTheFullScreensUsageRules) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"serve", "--bogus"}, 2, "rigpilot serve: unknown option '--bogus'"},
        {{"serve", "extra"}, 2, "rigpilot serve: too many arguments"},
        {{"serve", "--tx-timeout", "soon"}, 2, "'soon' is not a number of seconds"},
        {{"serve", "--rigctld-allow", "10.0.0.0/33"}, 2, "rigctld-allow"},
        {{"serve", "--rigctld=nowhere"}, 2, "'nowhere' is not PORT"},
        {{"serve", "--help"}, 0, "--device"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {RIGPILOT_BIN};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const Ran r = runCommand(argv, dir, {"TERM"});
        EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << c.args.back() << " said: " << r.out << r.err;
    }
}

// systemd's end of the notify socket: what the service tells it, datagram by datagram.
struct Manager {
    int fd = -1;
    std::vector<std::string> got;
    explicit Manager(const std::string& path) {
        fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        std::snprintf(sa.sun_path, sizeof sa.sun_path, "%s", path.c_str());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) ADD_FAILURE() << "cannot bind " << path;
    }
    ~Manager() { ::close(fd); }
    // Takes in datagrams until one is `text` (within `limitMs`).
    bool waitFor(const std::string& text, int limitMs = 5000) {
        const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
        while (Clock::now() < end) {
            if (std::find(got.begin(), got.end(), text) != got.end()) return true;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n > 0) got.emplace_back(buf, static_cast<size_t>(n));
        }
        ADD_FAILURE() << "systemd was not told \"" << text << "\"";
        return false;
    }
    // Takes in every datagram waiting now.
    void drain() {
        char buf[4096];
        for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0;) got.emplace_back(buf, static_cast<size_t>(n));
    }
    size_t count(const std::string& text) const { return static_cast<size_t>(std::count(got.begin(), got.end(), text)); }
};

TEST_F(Headless, TellsSystemdItIsReadyHowTheRadioIsAndThatItRuns) {
    Manager systemd(dir + "/notify");
    ASSERT_NO_FATAL_FAILURE(startServe({}, {"NOTIFY_SOCKET=" + dir + "/notify", "WATCHDOG_USEC=1000000"}));
    // Ready once the server listens, before the radio is there.
    ASSERT_TRUE(systemd.waitFor("READY=1\nSTATUS=no port, 0 clients"));
    Client early(port);
    EXPECT_TRUE(systemd.waitFor("STATUS=no port, 1 client"));
    ASSERT_NO_FATAL_FAILURE(startSim());
    EXPECT_TRUE(systemd.waitFor("STATUS=radio answering, 1 client"));
    early.close();
    EXPECT_TRUE(systemd.waitFor("STATUS=radio answering, 0 clients"));
    // The watchdog at half the time-out, also while nothing happens.
    systemd.drain();
    const size_t before = systemd.count("WATCHDOG=1");
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    systemd.drain();
    EXPECT_GE(systemd.count("WATCHDOG=1") - before, 3U);
    ::kill(simPid, SIGSTOP);
    Client c(port);
    EXPECT_EQ(c.ask("F 145500000\n"), "RPRT 0\n");
    EXPECT_TRUE(systemd.waitFor("STATUS=radio not answering, 1 client", 6000));
    ::kill(simPid, SIGCONT);
    EXPECT_TRUE(systemd.waitFor("STATUS=radio answering, 1 client"));
    ::kill(servePid, SIGTERM);
    EXPECT_TRUE(systemd.waitFor("STOPPING=1"));
    EXPECT_TRUE(waitFor("rigpilot serve to end", [&] { return ended(); }, 3000));
    EXPECT_EQ(serveStatus, 0);
}

TEST_F(Headless, StartsWithoutTheRadioAndServesTheMomentItIsThere) {
    ASSERT_NO_FATAL_FAILURE(startServe());
    ASSERT_TRUE(waitLogLine("port cannot be opened: " + dir + "/com1: No such file or directory"));
    // A client of the waiting server is kept and told the radio is not there.
    Client early(port);
    EXPECT_EQ(early.ask("f\n"), "RPRT -6\n");
    EXPECT_EQ(early.ask("F 145500000\n"), "RPRT -6\n");
    // Trying again every second is logged once, not every second.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(logCount("port cannot be opened"), 1U) << log();

    const auto t = Clock::now();
    ASSERT_NO_FATAL_FAILURE(startSim());
    ASSERT_TRUE(waitFor("Hamlib's rigctl to be served", [&] { return served(); }, 5000));
    const long long ms = msSince(t);
    EXPECT_LE(ms, 2500) << "served " << ms << " ms after the radio came";
    EXPECT_TRUE(logHas("port open: " + dir + "/com1")) << log();
    EXPECT_TRUE(logHas("radio answering")) << log();
    // The greeting went out, and the early client is served on its old connection.
    EXPECT_EQ(simLog().at(0), "AI1;");
    EXPECT_EQ(early.ask("f\n"), "144390000\n");
}

TEST_F(Headless, ASilentRadioGetsMinusFiveAndNothingReachesItLater) {
    ASSERT_NO_FATAL_FAILURE(startSim());
    ASSERT_NO_FATAL_FAILURE(startServe());
    ASSERT_TRUE(waitFor("the radio to be served", [&] { return served(); }));
    Client c(port);
    ASSERT_EQ(c.ask("f\n"), "144390000\n");

    ::kill(simPid, SIGSTOP);
    const auto stopped = Clock::now();
    // Sets until one is refused: the first ones still go out (nothing is owed yet); once an
    // answer is owed for 3 s the radio is not answering.
    std::vector<long> refused;
    std::string lastAnswer;
    for (long f = 145500000; msSince(stopped) < 6000; f += 1000) {
        lastAnswer = c.ask("F " + std::to_string(f) + "\n");
        if (lastAnswer == "RPRT -5\n") {
            refused.push_back(f);
            if (refused.size() == 3) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_FALSE(refused.empty()) << "no set refused within 6 s; the last answer: " << lastAnswer;
    EXPECT_LE(msSince(stopped), 4500);
    EXPECT_TRUE(logHas("radio not answering")) << log();
    // Reads are refused too, rather than answered from what may be stale.
    EXPECT_EQ(c.ask("f\n"), "RPRT -5\n");
    const Ran r = rigctl({"f"});
    EXPECT_EQ(r.out.find("144390000"), std::string::npos) << "Hamlib's rigctl read " << r.out;

    ::kill(simPid, SIGCONT);
    ASSERT_TRUE(waitLogLine("radio answering", 5000));
    ASSERT_TRUE(waitFor("the client to be served again", [&] { return c.ask("f\n") != "RPRT -5\n"; }, 3000));
    EXPECT_EQ(logCount("radio answering"), 2U) << log();
    // None of the refused sets ever reached the radio.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (long f : refused) {
        char want[32];
        std::snprintf(want, sizeof want, "FA%011ld;", f);
        for (const auto& l : simLog()) EXPECT_NE(l, want) << "a set refused while the radio was silent";
    }
    EXPECT_EQ(c.ask("F 146000000\n"), "RPRT 0\n");
    EXPECT_TRUE(waitLog("FA00146000000;"));
}

TEST_F(Headless, TheProbeFindsASilentRadioThatNobodySets) {
    ASSERT_NO_FATAL_FAILURE(startSim());
    ASSERT_NO_FATAL_FAILURE(startServe());
    ASSERT_TRUE(waitFor("the radio to be served", [&] { return served(); }));
    Client c(port);
    ASSERT_EQ(c.ask("f\n"), "144390000\n");
    // A client that only reads writes nothing: after 10 quiet seconds the probe asks.
    const size_t before = simLog().size();
    ASSERT_TRUE(waitFor("the probe", [&] {
        const auto after = simLogFrom(before);
        return std::find(after.begin(), after.end(), "IF;") != after.end();
    }, 13000));
    EXPECT_EQ(c.ask("f\n"), "144390000\n");
    // Its answer is taken (the radio logs a command before it answers), then the radio stops:
    // the next probe, 10 s after that answer, finds it silent 3 s later.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(simPid, SIGSTOP);
    const auto stopped = Clock::now();
    ASSERT_TRUE(waitLogLine("radio not answering", 16000));
    EXPECT_GE(msSince(stopped), 9000);
    EXPECT_LE(msSince(stopped), 14000);
    EXPECT_EQ(c.ask("f\n"), "RPRT -5\n");
    ::kill(simPid, SIGCONT);
    EXPECT_TRUE(waitFor("the client to be served again", [&] { return c.ask("f\n") == "144390000\n"; }, 4000));
}

TEST_F(Headless, LogsEveryClientThatComesAndGoes) {
    ASSERT_NO_FATAL_FAILURE(startServe({"--rigctld-allow=10.0.0.0/8", "--rigctld-read-only=127.0.0.1"}));
    {
        Client reader(port);
        reader.send("q\n");
    }
    ASSERT_TRUE(waitLogLine("client 1 closed: quit"));
    EXPECT_TRUE(logHas("client 1 connected from 127.0.0.1:")) << log();
    EXPECT_TRUE(logHas(" (read-only)")) << log();
    {
        Client vanishing(port);
        EXPECT_EQ(vanishing.ask("f\n"), "RPRT -6\n");
    }
    EXPECT_TRUE(waitLogLine("client 2 closed: closed by the client"));
    Client stranger(port, "127.0.0.2");
    EXPECT_EQ(stranger.line(1000), "<closed>");
    EXPECT_TRUE(waitLogLine("client refused from 127.0.0.2:"));
    EXPECT_TRUE(logHas(": not on the allow list")) << log();
}

TEST_F(Headless, ThePortComesBackByItself) {
    ASSERT_NO_FATAL_FAILURE(startSim({"--hangup-after-ms", "1500"}));
    ASSERT_NO_FATAL_FAILURE(startServe());
    ASSERT_TRUE(waitFor("the radio to be served", [&] { return served(); }));
    Client c(port);
    ASSERT_EQ(c.ask("f\n"), "144390000\n");
    ASSERT_TRUE(waitLogLine("port lost: "));
    EXPECT_EQ(c.ask("f\n"), "RPRT -6\n");
    killSim();
    ASSERT_NO_FATAL_FAILURE(startSim());
    ASSERT_TRUE(waitFor("the radio to be served again", [&] { return c.ask("f\n") == "144390000\n"; }, 5000));
    EXPECT_EQ(logCount("port open: "), 1U) << log();
    EXPECT_EQ(logCount("port back: " + dir + "/com1"), 1U) << log();
    EXPECT_EQ(simLog().at(0), "AI1;");
    EXPECT_TRUE(served());
}

TEST_F(Headless, StoppingUnkeysWhatAClientKeyedAndEndsWell) {
    ASSERT_NO_FATAL_FAILURE(startSim());
    ASSERT_NO_FATAL_FAILURE(startServe({"-v"}));
    ASSERT_TRUE(waitFor("the radio to be served", [&] { return served(); }));
    Client c(port);
    ASSERT_EQ(c.ask("T 1\n"), "RPRT 0\n");
    ASSERT_TRUE(waitLog("tx;"));
    EXPECT_TRUE(waitLogLine("wrote tx;IF;"));
    const auto t = Clock::now();
    ::kill(servePid, SIGTERM);
    ASSERT_TRUE(waitFor("rigpilot serve to end", [&] { return ended(); }, 3000));
    EXPECT_LE(msSince(t), 1000);
    EXPECT_EQ(serveStatus, 0);
    EXPECT_TRUE(waitLog("rx;", 2000));
    EXPECT_TRUE(logHas("stopping on SIGTERM: transmitter unkeyed first (rx;)")) << log();
    // The client's connection is closed.
    EXPECT_EQ(c.line(1000), "<closed>");

    // Without a keyed transmitter nothing is sent.
    ASSERT_NO_FATAL_FAILURE(startServe());
    ASSERT_TRUE(waitFor("the radio to be served", [&] { return served(); }));
    const size_t before = simLog().size();
    ::kill(servePid, SIGHUP);
    ASSERT_TRUE(waitFor("rigpilot serve to end", [&] { return ended(); }, 3000));
    EXPECT_EQ(serveStatus, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const auto& l : simLogFrom(before)) EXPECT_NE(l, "rx;");
}

}  // namespace
}  // namespace e2e
