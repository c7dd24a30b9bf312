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

#include <termios.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include <memory>
#include <optional>

#include "rigctld_peer.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// The radio played by the test itself on a pseudo-terminal linked at `link`, so that the line
// carries exactly what the test says: noise, replies cut off, replies to other commands. A
// thread answers what rigpilot writes, command by command: an information request (either
// case) with the information reply of its frequency, unless `answer` gives something else for
// it; "FA" takes a frequency of VFO A; anything else is answered with nothing.
class PtyRadio {
public:
    explicit PtyRadio(const std::string& link) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        const char* name = nullptr;
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || !(name = ::ptsname(master_))) {
            ADD_FAILURE() << "no pseudo-terminal";
            return;
        }
        termios t{};
        ::tcgetattr(master_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(master_, TCSANOW, &t);
        ::unlink(link.c_str());
        if (::symlink(name, link.c_str()) != 0) ADD_FAILURE() << "cannot link " << link;
        thread_ = std::thread([this] { run(); });
    }
    ~PtyRadio() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (master_ >= 0) ::close(master_);
    }
    PtyRadio(const PtyRadio&) = delete;
    PtyRadio& operator=(const PtyRadio&) = delete;

    // The information reply of VFO A on `frequency` (11 digits) in FM, receiving.
    static std::string info(const std::string& frequency) { return "IF" + frequency + "05000+000000000040000000;"; }

    // Bytes sent on the line at once, as the radio's.
    void send(const std::string& bytes) {
        std::lock_guard<std::mutex> hold(mutex_);
        write(bytes);
    }
    // The radio tunes by itself and reports it (auto-information), with `before` ahead of the report.
    void tune(const std::string& frequency, const std::string& before = "") {
        std::lock_guard<std::mutex> hold(mutex_);
        frequency_ = frequency;
        write(before + info(frequency));
    }
    // What the radio answers to a command (without its ";"); nothing: as usual.
    void answerWith(std::function<std::optional<std::string>(const std::string&)> answer) {
        std::lock_guard<std::mutex> hold(mutex_);
        answer_ = std::move(answer);
    }
    std::vector<std::string> commands() {
        std::lock_guard<std::mutex> hold(mutex_);
        return commands_;
    }
    bool received(const std::string& command) {
        const auto all = commands();
        return std::find(all.begin(), all.end(), command) != all.end();
    }

private:
    void write(const std::string& bytes) {
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = ::write(master_, bytes.data() + at, bytes.size() - at);
            if (n > 0) {
                at += static_cast<size_t>(n);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    void run() {
        std::string pending;
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            char buf[512];
            // Nobody on the other side yet (or between the probe and the working opening): EIO.
            const ssize_t n = ::poll(&p, 1, 10) > 0 ? ::read(master_, buf, sizeof buf) : -1;
            if (n <= 0) {
                if (p.revents & POLLHUP) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            pending.append(buf, static_cast<size_t>(n));
            for (size_t semi; (semi = pending.find(';')) != std::string::npos;) {
                const std::string command = pending.substr(0, semi);
                pending.erase(0, semi + 1);
                std::lock_guard<std::mutex> hold(mutex_);
                commands_.push_back(command + ";");
                if (answer_) {
                    if (auto a = answer_(command)) {
                        write(*a);
                        continue;
                    }
                }
                if (command == "IF" || command == "if") write(info(frequency_));
                if (command.size() == 13 && command.compare(0, 2, "FA") == 0) frequency_ = command.substr(2);
            }
        }
    }

    int master_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string frequency_ = "00144390000";
    std::function<std::optional<std::string>(const std::string&)> answer_;
    std::vector<std::string> commands_;
};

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
    // rigpilot serve with the test playing the radio, and a client once the radio is served.
    std::unique_ptr<PtyRadio> radio;
    std::unique_ptr<Client> client;
    void startOnPtyRadio() {
        radio = std::make_unique<PtyRadio>(dir + "/com1");
        ASSERT_NO_FATAL_FAILURE(startServe());
        client = std::make_unique<Client>(port);
        ASSERT_TRUE(waitFor("the radio to be served", [&] { return client->ask("f\n") == "144390000\n"; }));
    }
    // The client's "f" until it answers `want` (at most `ms`); what it answered last.
    std::string readsUntil(const std::string& want, int ms = 3000) {
        std::string got;
        waitFor("\"f\" to answer " + want, [&] { return (got = client->ask("f\n")) == want + "\n"; }, ms);
        return got;
    }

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

// A byte of noise on the line, then a whole report of the radio's own: the report is taken.
TEST_F(Headless, NoiseBeforeAReportDoesNotLoseIt) {
    ASSERT_NO_FATAL_FAILURE(startOnPtyRadio());
    const struct {
        const char* name;
        std::string noise;
        const char* frequency;
    } cases[] = {{"NUL", std::string(1, '\0'), "00432100000"},
                 {"0xff", "\xff", "00144390000"},
                 {"CR", "\r", "00432100000"},
                 {"LF", "\n", "00144390000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        radio->send(c.noise);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        radio->tune(c.frequency);
        EXPECT_EQ(readsUntil(std::to_string(std::atol(c.frequency))), std::to_string(std::atol(c.frequency)) + "\n");
    }
}

// A reply cut off (its end and ";" lost), then a whole report: the whole one is read, and never
// a value out of the broken one.
TEST_F(Headless, AReplyCutOffMakesUpNoValue) {
    ASSERT_NO_FATAL_FAILURE(startOnPtyRadio());
    const struct {
        const char* name;
        std::string cut;
        const char* frequency;
        const char* answer;
    } cases[] = {{"cut in the RIT offset", "IF00432100000005000+", "00432150000", "432150000"},
                 {"cut after the frequency", "IF00432100000", "00144390000", "144390000"},
                 {"10 kB without a terminator", std::string(10000, '5'), "00145000000", "145000000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        radio->send(c.cut);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        radio->tune(c.frequency);
        EXPECT_EQ(readsUntil(c.answer), std::string(c.answer) + "\n");
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(client->ask("f\n"), std::string(c.answer) + "\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

// The radio answers every "IF;" with replies to commands nobody sent, yet takes the frequency
// set: a read gives the value set, or RPRT -5 once the radio has not reported for a while,
// never the frequency the set replaced.
TEST_F(Headless, RepliesToCommandsNotAskedDoNotUndoASet) {
    ASSERT_NO_FATAL_FAILURE(startOnPtyRadio());
    radio->tune("00145000000");
    ASSERT_EQ(readsUntil("145000000"), "145000000\n");
    radio->answerWith([](const std::string& command) -> std::optional<std::string> {
        if (command == "IF") return std::string("SM0010;ID007;BY1;");
        return std::nullopt;
    });
    ASSERT_EQ(client->ask("F 146520000\n"), "RPRT 0\n");
    ASSERT_TRUE(waitFor("the radio to take the set", [&] { return radio->received("FA00146520000;"); }, 2000));
    std::vector<std::string> answers;
    for (const auto t = Clock::now(); msSince(t) < 5000;) {
        const std::string a = client->ask("f\n");
        if (answers.empty() || answers.back() != a) answers.push_back(a);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (const std::string& a : answers) EXPECT_TRUE(a == "146520000\n" || a == "RPRT -5\n") << a;
    EXPECT_EQ(answers.back(), "RPRT -5\n");
    EXPECT_TRUE(logHas("radio not answering")) << log();
    // Once it reports again, its word holds.
    radio->answerWith(nullptr);
    EXPECT_EQ(readsUntil("146520000"), "146520000\n");
}

// One client writes 4,000 requests on each of three lines in one write, three times over, and
// reads none of the answers yet; another client's request sent behind them is answered while
// the first write's answers are not even through, and the flood gets every answer in the end.
TEST_F(Headless, AFloodOfRequestsHoldsUpNoOtherClient) {
    ASSERT_NO_FATAL_FAILURE(startOnPtyRadio());
    Client flood(port);
    const int big = 4 << 20;  // room for every answer at once: the socket never holds them back
    ::setsockopt(flood.fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    ASSERT_EQ(flood.ask("f\n"), "144390000\n");
    const std::string line = std::string(4000, 'f') + "\n";
    const std::string write = line + line + line;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        flood.send(write + write + write);
        client->send("v\n");
        ASSERT_EQ(client->line(3000), "VFOA");
        // What the flood has been answered by then.
        while (flood.receive(0) && flood.pending.size() < 36000u * 10) {
            pollfd p{flood.fd, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0) break;
        }
        EXPECT_LT(std::count(flood.pending.begin(), flood.pending.end(), '\n'), 12000);
        ASSERT_TRUE(waitFor("every answer of the flood", [&] {
            flood.receive(20);
            return std::count(flood.pending.begin(), flood.pending.end(), '\n') >= 36000;
        }));
        EXPECT_EQ(flood.pending.size(), 36000u * 10);
        flood.pending.clear();
    }
}

}  // namespace
}  // namespace e2e
