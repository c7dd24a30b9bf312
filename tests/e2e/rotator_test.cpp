// The antenna and the passes worked unattended: rigpilot serve with its satellite clock at real
// passes of the shipped element sets, against rigsim and Hamlib's own rotator daemon
// (rotctld -m 1, the dummy rotator, which turns 6 degrees a second) of Debian (4.5) and of
// Hamlib 4.7.2 beside the repository. The antenna is read back with "p" by a client of the
// daemon of its own, as any other station program would.
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "rigctld_peer.h"

namespace e2e {
namespace {

const std::string kElements = std::string(RIGPILOT_SOURCE_DIR) + "/tests/e2e/data/elements.tle";
constexpr const char* kQth = "JO62QM";
const std::string kHamlib47 = std::string(RIGPILOT_SOURCE_DIR) + "/../shared/peers/hamlib-4.7.2";

struct Daemon {
    const char* name;
    std::string bin;
    std::string libs;  // LD_LIBRARY_PATH, or empty
};
const Daemon kDaemons[] = {
    {"Debian45", "/usr/bin/rotctld", ""},
    {"Hamlib472", kHamlib47 + "/bin/rotctld", kHamlib47 + "/lib"},
};

double RealNow() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

double Utc(const std::string& iso) {
    std::tm tm{};
    strptime(iso.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
    return static_cast<double>(timegm(&tm));
}

std::string Iso(double utc) {
    const time_t t = static_cast<time_t>(std::floor(utc));
    std::tm tm{};
    char buf[32];
    strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", gmtime_r(&t, &tm));
    return buf;
}

// The satellite as `rigpilot track` gives it, second by second.
struct Look {
    double az = 0, el = 0, downHz = 0, upHz = 0;
};
std::map<long, Look> Track(const std::string& satellite, const std::string& from, int seconds) {
    const std::string csv = run({RIGPILOT_BIN, "track", "--tle", kElements, "--qth", kQth, "--from", from, "--seconds",
                                 std::to_string(seconds), satellite});
    std::map<long, Look> out;
    for (const auto& line : linesOf(csv)) {
        std::vector<std::string> f;
        std::stringstream cut(line);
        for (std::string field; std::getline(cut, field, ',');) f.push_back(field);
        if (f.size() < 7 || f[0] == "utc") continue;
        out[static_cast<long>(Utc(f[0]))] = {std::stod(f[1]), std::stod(f[2]), std::stod(f[5]), std::stod(f[6])};
    }
    return out;
}

// Whether something listens on the loopback port (a connection is made and closed).
bool listening(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool made = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return made;
}

// A rotator position read back.
struct Position {
    double az = NAN, el = NAN;
    bool known() const { return !std::isnan(az); }
};

class Rotator : public Session {
protected:
    pid_t rotPid = -1, servePid = -1;
    int rotPort = 0, rigPort = 0;
    double satOffset = 0;  // the satellite clock less the computer's

    void TearDown() override {
        for (pid_t* pid : {&servePid, &rotPid}) {
            if (*pid <= 0) continue;
            ::kill(*pid, SIGCONT);
            ::kill(*pid, SIGKILL);
            ::waitpid(*pid, nullptr, 0);
            *pid = -1;
        }
        if (HasFailure()) std::fprintf(stderr, "rigpilot serve said:\n%s\n", log().c_str());
        rotPort = 0;
        Session::TearDown();
    }

    // A process with its output to `logFile` in the test's directory; `env` "NAME=value".
    pid_t spawn(const std::vector<std::string>& argv, const std::string& logFile, const std::vector<std::string>& env = {}) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int in = ::open("/dev/null", O_RDONLY);
            const int out = ::open((dir + "/" + logFile).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::setsid();
            ::unsetenv("TERM");
            for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
            std::vector<std::string> args = argv;
            std::vector<char*> cargv;
            for (auto& a : args) cargv.push_back(a.data());
            cargv.push_back(nullptr);
            ::execv(cargv[0], cargv.data());
            ::_exit(127);
        }
        return pid;
    }

    // The dummy rotator's daemon with `conf` (--set-conf's text, or empty), answering on rotPort.
    void startRotator(const Daemon& d, const std::string& conf = "") {
        ASSERT_EQ(access(d.bin.c_str(), X_OK), 0) << d.bin << " is needed (Debian libhamlib-utils; Hamlib 4.7.2 in shared/peers)";
        if (rotPort == 0) rotPort = freePort();
        std::vector<std::string> argv = {d.bin, "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(rotPort)};
        if (!conf.empty()) argv.push_back("--set-conf=" + conf);
        std::vector<std::string> env;
        if (!d.libs.empty()) env.push_back("LD_LIBRARY_PATH=" + d.libs);
        rotPid = spawn(argv, "rotctld.log", env);
        ASSERT_TRUE(waitFor("rotctld to listen", [&] { return listening(rotPort); }, 5000));
    }

    // rigpilot serve against rigsim, its satellite clock at `satTime`, with `args`.
    void startServe(const std::string& satTime, const std::vector<std::string>& args,
                    const std::vector<std::string>& simOptions = {}) {
        ASSERT_NO_FATAL_FAILURE(startSim(simOptions));
        rigPort = freePort();
        std::vector<std::string> argv = {RIGPILOT_BIN, "serve", "--device", dir + "/com1", "--rigctld=" + std::to_string(rigPort),
                                         "--tle", kElements, "--qth", kQth, "--sat-time=" + satTime,
                                         "--rotctld=" + std::to_string(rotPort)};
        argv.insert(argv.end(), args.begin(), args.end());
        satOffset = Utc(satTime) - RealNow();
        servePid = spawn(argv, "serve.log");
        ASSERT_TRUE(waitLogLine("started: radio on"));
    }

    double satNow() const { return RealNow() + satOffset; }
    // Waits until the satellite clock shows `utc`.
    void waitSat(double utc) {
        const double in = utc - satNow();
        if (in > 0) std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(in * 1000)));
    }

    std::string log() { return readFile(dir + "/serve.log"); }
    bool waitLogLine(const std::string& text, int limitMs = 10000) {
        return waitFor("\"" + text + "\" in the log", [&] { return log().find(text) != std::string::npos; }, limitMs);
    }
    size_t logCount(const std::string& text) {
        size_t n = 0;
        for (const auto& l : linesOf(log())) n += l.find(text) != std::string::npos;
        return n;
    }

    // The antenna as the daemon reports it ("p" on a connection of our own).
    Position position() {
        Client c(rotPort);
        c.send("p\n");
        const std::string az = c.line(1000), el = c.line(1000);
        Position p;
        char* end = nullptr;
        const double a = std::strtod(az.c_str(), &end);
        if (az.empty() || *end) return p;
        const double e = std::strtod(el.c_str(), &end);
        if (el.empty() || *end) return p;
        p.az = a;
        p.el = e;
        return p;
    }
    bool waitPosition(double az, double el, double within, int limitMs) {
        return waitFor("the antenna at " + std::to_string(az) + " " + std::to_string(el), [&] {
            const Position p = position();
            return p.known() && std::fabs(p.az - az) <= within && std::fabs(p.el - el) <= within;
        }, limitMs);
    }
};

class RotatorOf : public Rotator, public ::testing::WithParamInterface<Daemon> {};

void PrintTo(const Daemon& d, std::ostream* os) { *os << d.bin; }

// AO-91 rises at 01:09:34 at azimuth 11.2; the clock starts 20 s before. Near AOS it climbs
// slowly, so the threshold is 1 degree here.
TEST_P(RotatorOf, WaitsAtTheAosAzimuthThenFollowsThePass) {
    ASSERT_NO_FATAL_FAILURE(startRotator(GetParam()));
    const double aos = Utc("2018-01-21T01:09:34Z");
    const auto look = Track("AO-91", Iso(aos - 30), 90);
    ASSERT_FALSE(look.empty());
    ASSERT_NO_FATAL_FAILURE(startServe(Iso(aos - 20), {"--track", "AO-91", "--rot-threshold=1"}));
    ASSERT_TRUE(waitLogLine("ROTATOR 127.0.0.1:" + std::to_string(rotPort) + " CONNECTED: AZ -180 TO 450, EL 0 TO 90"));
    ASSERT_TRUE(waitLogLine("satellite: ANTENNA TO AZ 11.2 EL 0.0 FOR AOS"));
    // It waits there at the horizon until the satellite rises.
    ASSERT_TRUE(waitPosition(11.2, 0, 0.15, 8000));
    waitSat(aos - 2);
    const Position waiting = position();
    EXPECT_NEAR(waiting.az, 11.2, 0.15);
    EXPECT_NEAR(waiting.el, 0, 0.15);
    ASSERT_TRUE(waitLogLine("satellite: AOS AO-91", 5000));
    // Then it follows: read back every second, it is never further from the satellite than
    // the threshold and the dummy's turning allow.
    double largest = 0;
    Position last;
    for (int i = 0; i < 25; ++i) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long t = static_cast<long>(std::lround(satNow()));
        last = position();
        ASSERT_TRUE(last.known());
        ASSERT_TRUE(look.count(t));
        const Look& l = look.at(t);
        largest = std::max({largest, std::fabs(last.az - l.az), std::fabs(last.el - std::max(0.0, l.el))});
    }
    EXPECT_LE(largest, 1.5);
    EXPECT_GT(last.el, 0.5);  // it has risen with the satellite
    EXPECT_EQ(logCount("RADIO SET UP FOR THE PASS"), 1u);
}

// SO-50 (11:37:56 to 11:51:51, up to 53 degrees) crosses north at 11:43:53, turning half a
// degree a second there, from 348 on to 22 within the minute.
TEST_P(RotatorOf, ANorthCrossingPassNeverSwingsThroughSouth) {
    const double crossing = Utc("2018-01-21T11:43:53Z");
    struct Case {
        const char* what;
        const char* conf;
        int startBefore;  // seconds before the crossing: time for the dummy to get there
        double azLow, azHigh, elLow;
        const char* says;
    };
    // On the dummy's own limits the azimuth runs from below 0 (the turn nearer the antenna,
    // as 316 to 482 would pass 450); on 0-360 with the elevation to 180 the antenna is turned
    // half round and over the top.
    const Case cases[] = {
        {"-180..450", "", 16, -25, 25, 30, "CONNECTED: AZ -180 TO 450, EL 0 TO 90"},
        {"0..360, 0..180", "min_az=0,max_az=360,min_el=0,max_el=180", 40, 150, 210, 120,
         "CONNECTED: AZ 0 TO 360, EL 0 TO 180"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (rotPid > 0) {
            TearDown();
            SetUp();
        }
        ASSERT_NO_FATAL_FAILURE(startRotator(GetParam(), c.conf));
        ASSERT_NO_FATAL_FAILURE(startServe(Iso(crossing - c.startBefore), {"--track", "SO-50", "--rot-threshold=1"}));
        ASSERT_TRUE(waitLogLine(c.says));
        // Once the antenna has caught up, every reading stays on the path chosen; the antenna
        // crosses with the satellite.
        ASSERT_TRUE(waitFor("the antenna on the pass's path", [&] {
            const Position p = position();
            return p.known() && p.az >= c.azLow && p.az <= c.azHigh && p.el >= c.elLow;
        }, (c.startBefore - 4) * 1000));
        const double firstAz = position().az;
        std::vector<Position> read;
        while (satNow() < crossing + 16) {
            read.push_back(position());
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        ASSERT_GT(read.size(), 10u);
        for (const Position& p : read) {
            EXPECT_GE(p.az, c.azLow);
            EXPECT_LE(p.az, c.azHigh);
            EXPECT_GE(p.el, c.elLow);
        }
        const double middle = (c.azLow + c.azHigh) / 2;
        EXPECT_LT(firstAz, middle);
        EXPECT_GT(read.back().az, middle);
    }
}

// The daemon stops answering (stopped), comes back; then it goes (killed) and a new one
// starts on its port. The radio's clients are answered at once throughout.
TEST_P(RotatorOf, ADaemonThatStopsAnsweringIsReportedAndFoundAgain) {
    ASSERT_NO_FATAL_FAILURE(startRotator(GetParam()));
    const double aos = Utc("2018-01-21T02:31:50Z");
    ASSERT_NO_FATAL_FAILURE(startServe(Iso(aos + 60), {"--track", "AO-7"}));
    ASSERT_TRUE(waitLogLine("CONNECTED: AZ"));
    ASSERT_TRUE(waitFor("the antenna turned", [&] { return position().el > 1; }, 5000));
    Client radio(rigPort);
    const auto quick = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        const std::string f = radio.ask("f\n");
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_LT(ms, 500) << "the rigctld client waited";
        return f.size() > 1 && f.back() == '\n' && f.find("RPRT") == std::string::npos;
    };
    ::kill(rotPid, SIGSTOP);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(quick());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_TRUE(waitLogLine("NO ANSWER WITHIN 3 S, TRYING AGAIN", 6000));
    ::kill(rotPid, SIGCONT);
    ASSERT_TRUE(waitFor("connected again", [&] { return logCount("CONNECTED: AZ") == 2; }, 12000));
    // Killed: refused until a new daemon listens; that one is given the position at once.
    ::kill(rotPid, SIGKILL);
    ::waitpid(rotPid, nullptr, 0);
    rotPid = -1;
    ASSERT_TRUE(waitLogLine("THE DAEMON CLOSED THE CONNECTION, TRYING AGAIN", 5000));
    EXPECT_TRUE(quick());
    ASSERT_NO_FATAL_FAILURE(startRotator(GetParam()));
    ASSERT_TRUE(waitFor("connected a third time", [&] { return logCount("CONNECTED: AZ") == 3; }, 12000));
    EXPECT_TRUE(waitFor("the antenna turned again", [&] { return position().el > 1; }, 8000));
    EXPECT_TRUE(quick());
}

TEST_F(Rotator, MistakesInTheSatelliteOptionsOfServeAreNamed) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const std::vector<std::string> sky = {"--tle", kElements, "--qth", kQth};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> a = sky;
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    const Case cases[] = {
        {with({"--track", "NOPE"}), 2, "--track: no satellite 'NOPE'"},
        {with({"--track", "AO-7:9"}), 2, "--track: AO-7 has no transponder '9'"},
        {{"--track", "AO-7", "--tle", kElements}, 2, "NO STATION"},
        {with({"--rotctld=nowhere"}), 2, "--rotctld: 'nowhere' is not PORT"},
        {with({"--rotctld=0"}), 2, "--rotctld: port 0"},
        {with({"--rotctld=no-such-host.invalid:4533"}), 1, "--rotctld: no-such-host.invalid:"},
        {with({"--rot-threshold=90"}), 2, "--rot-threshold: '90' is not a number of degrees from 0.1 to 45"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {RIGPILOT_BIN, "serve", "--device", dir + "/none", "--rigctld=" + std::to_string(freePort())};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const Ran r = runCommand(argv, dir, {"TERM", "RIGPILOT_QTH"});
        EXPECT_EQ(r.status, c.status) << c.says << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// What rigsim's bands held: its frequency log, each change on the satellite clock.
struct Held {
    double sat;
    std::string band;
    long long hz;
};

// serve --track ISS,AO-7 from 00:52:20: AO-7's low pass (00:39:28 to 00:56:47, 13 degrees) is
// overlapped by the ISS's higher one (00:42:18 to 00:52:53, 49 degrees), which is worked first;
// at its LOS AO-7's pass, under way, is next. A rigctld client is served throughout.
TEST_F(Rotator, ServeTrackWorksTwoPassesOfTwoSatellitesInARow) {
    ASSERT_NO_FATAL_FAILURE(startRotator(kDaemons[0]));
    const double start = Utc("2018-01-21T00:52:20Z"), issLos = Utc("2018-01-21T00:52:53Z");
    const auto iss = Track("ISS", Iso(start), 40);
    const auto ao7 = Track("AO-7", Iso(start), 80);
    ASSERT_NO_FATAL_FAILURE(startServe(Iso(start), {"--track", "ISS,AO-7"}, {"--frequency-log", dir + "/frequencies"}));
    Client client(rigPort);
    int answered = 0, refused = 0;
    const auto ask = [&] {
        const std::string f = client.ask("f\n");
        answered += !f.empty() && f.find_first_not_of("0123456789\n") == std::string::npos;
        // A set of a tracked band is refused while a pass is worked.
        if (satNow() > start + 5) refused += client.ask("F 145000000\n") == "RPRT -9\n";
    };
    bool second = false;
    double ao7SetUp = 0;  // when the log was seen to tell AO-7's set-up, by the satellite's clock
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(75);
    while (std::chrono::steady_clock::now() < end) {
        ask();
        if (!second && log().find("AO-7: RADIO SET UP FOR THE PASS") != std::string::npos) {
            second = true;
            ao7SetUp = satNow();
            waitSat(satNow() + 12);  // some of AO-7's pass
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_TRUE(second) << "AO-7 was not set up";
    ask();
    EXPECT_GE(answered, 40);
    EXPECT_GE(refused, 40);
    // The log tells the passes in order.
    const std::vector<std::string> expected = {
        "satellite: NEXT PASS ISS AOS 00:42:18Z MAX 49 LOS 00:52:53Z",
        "satellite: ISS: RADIO SET UP FOR THE PASS",
        "satellite: LOS ISS 00:52:5",
        "satellite: NEXT PASS AO-7 AOS 00:39:28Z MAX 13 LOS 00:56:47Z",
        "satellite: AO-7: RADIO SET UP FOR THE PASS",
    };
    const std::string all = log();
    size_t at = 0;
    for (const std::string& line : expected) {
        const size_t found = all.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << all;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(logCount("RADIO SET UP FOR THE PASS"), 2u);
    // What the bands held against the tracker's figures, second by second: the ISS's FM
    // repeater (145.990 up on the main band, 437.800 down on the sub band, 100 Hz steps), then
    // AO-7's mode B (432.150 up, 145.950 down in the middle of the passband, 10 Hz steps).
    std::vector<Held> held;
    const double readAt = satNow() - 1;  // what the log holds up to now
    {
        std::istringstream in(readFile(dir + "/frequencies"));
        double mono, utc;
        for (Held h; in >> mono >> utc >> h.band >> h.hz;) {
            h.sat = utc + satOffset;
            held.push_back(h);
        }
    }
    const auto value = [&](const std::string& band, double t) {
        long long hz = 0;
        for (const Held& h : held) {
            if (h.sat <= t && h.band == band) hz = h.hz;
        }
        return hz;
    };
    const auto figure = [](const std::map<long, Look>& look, double t, bool down) {
        const long s = static_cast<long>(std::floor(t));
        const Look& a = look.at(s);
        const Look& b = look.at(s + 1);
        const double f = t - static_cast<double>(s);
        return down ? a.downHz + (b.downHz - a.downHz) * f : a.upHz + (b.upHz - a.upHz) * f;
    };
    double issLargest = 0, ao7Largest = 0;
    int issSamples = 0, ao7Samples = 0;
    for (double t = start + 6; t < issLos - 1; t += 1, ++issSamples) {
        issLargest = std::max({issLargest, std::fabs(value("sub", t) - figure(iss, t, true)),
                               std::fabs(value("main", t) - figure(iss, t, false))});
    }
    // From AO-7's set-up on: the commands of the set-up take their time on the line, longer on
    // a loaded machine.
    for (double t = std::max(issLos + 5, ao7SetUp + 2); t < readAt; t += 1) {
        ++ao7Samples;
        ao7Largest = std::max({ao7Largest, std::fabs(value("sub", t) - figure(ao7, t, true)),
                               std::fabs(value("main", t) - figure(ao7, t, false))});
    }
    EXPECT_GE(issSamples, 20);
    EXPECT_LE(issLargest, 150) << "ISS: the FM threshold 100 Hz and the line's time";
    EXPECT_GE(ao7Samples, 5);
    EXPECT_LE(ao7Largest, 25) << "AO-7: the linear threshold 10 Hz and the line's time";
    // The antenna followed the ISS and then AO-7 (at 110 degrees azimuth, 9 up).
    const Position p = position();
    EXPECT_NEAR(p.az, ao7.at(static_cast<long>(satNow())).az, 6);
    EXPECT_NEAR(p.el, ao7.at(static_cast<long>(satNow())).el, 6);
}

// The full screen: the page shows where the rotator reports the antenna next to where the
// satellite is (SO-50 at 11:43:30, 39 degrees up); a daemon that goes is told on the prompt
// line and the keys go on.
TEST_F(Rotator, ThePageShowsTheAntennaAndThePromptLineADaemonGone) {
    ASSERT_NO_FATAL_FAILURE(startRotator(kDaemons[0]));
    start({}, "", "--sat-time=2018-01-21T11:43:30Z --tle " + kElements + " --qth " + kQth +
                  " --rotctld=" + std::to_string(rotPort));
    key("1");
    ASSERT_TRUE(waitScreen("KENWOOD"));
    key("M-p");
    ASSERT_NO_FATAL_FAILURE(trackOnSatellitePage("SO-50"));
    ASSERT_TRUE(waitFor("the antenna up with SO-50 and still", [&] {
        const Position a = position();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const Position b = position();
        return a.el > 35 && a.az == b.az && a.el == b.el;
    }, 15000));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::string look = row(22);
    double az = 0, el = 0, rotAz = 0, rotEl = 0;
    ASSERT_EQ(std::sscanf(look.c_str(), "  AZ %lf  EL %lf  ROTATOR AZ %lf EL %lf", &az, &el, &rotAz, &rotEl), 4) << look;
    const Position p = position();
    EXPECT_NEAR(rotAz, p.az, 2) << look;
    EXPECT_NEAR(rotEl, p.el, 2) << look;
    EXPECT_NEAR(el, rotEl, 6) << look;
    EXPECT_NE(look.find("TRACKING"), std::string::npos) << look;
    // The daemon goes: the prompt line says so once the page is left; the keys go on.
    key("Escape");
    ASSERT_TRUE(waitScreen("F1:  FREQ SOURCE"));
    ::kill(rotPid, SIGKILL);
    ::waitpid(rotPid, nullptr, 0);
    rotPid = -1;
    ASSERT_TRUE(waitRow(13, "ROTATOR 127.0.0.1:" + std::to_string(rotPort) + ": THE DAEMON CLOSED THE CONNECTION", 5000));
    key("Up");
    EXPECT_TRUE(waitLog("up;"));
}

INSTANTIATE_TEST_SUITE_P(Rotctld, RotatorOf, ::testing::ValuesIn(kDaemons),
                         [](const ::testing::TestParamInfo<Daemon>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace e2e
