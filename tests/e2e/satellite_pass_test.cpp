// A satellite pass worked from the keyboard: rigpilot with its satellite clock at a real pass of
// FO-29 (an inverting linear transponder: 145.900-146.000 MHz up, 435.800-435.900 MHz down)
// from the shipped element sets, against rigsim, whose frequency log tells what each band held.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "../unit/adi_parse.h"
#include "harness.h"

namespace e2e {
namespace {

const std::string kElements = std::string(RIGPILOT_SOURCE_DIR) + "/tests/e2e/data/elements.tle";
constexpr const char* kQth = "JO62QM";

struct PassTimes {
    std::string aos, los;  // ISO UTC
    double maxElevation = 0;
};

// A satellite's (FO-29's) first pass of 21 January 2018 over the station higher than 30
// degrees, as the passes command finds it.
PassTimes HighPass(const std::string& satellite = "FO-29") {
    const std::string csv = run({RIGPILOT_BIN, "passes", "--tle", kElements, "--qth", kQth, "--from",
                                 "2018-01-21T00:00:00Z", "--hours", "24", satellite});
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::stringstream cut(line);
        for (std::string field; std::getline(cut, field, ',');) f.push_back(field);
        if (f.size() == 7 && std::stod(f[4]) >= 30) return {f[1], f[5], std::stod(f[4])};
    }
    return {};
}

// An ISO time moved by `seconds`.
std::string Shifted(const std::string& iso, int seconds) {
    std::tm tm{};
    strptime(iso.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
    time_t t = timegm(&tm) + seconds;
    char buf[32];
    strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", gmtime_r(&t, &tm));
    return buf;
}

class SatellitePass : public Session {
protected:
    struct Change {
        double utc;
        std::string band;
        long long hz;
    };
    std::vector<Change> frequencies() {
        std::vector<Change> out;
        std::istringstream in(readFile(dir + "/frequencies"));
        double mono;
        for (Change c; in >> mono >> c.utc >> c.band >> c.hz;) out.push_back(c);
        return out;
    }
    long long last(const std::string& band) {
        long long hz = 0;
        for (const Change& c : frequencies()) {
            if (c.band == band) hz = c.hz;
        }
        return hz;
    }
    void startAt(const std::string& satTime, const std::string& more = "", const std::string& qth = kQth) {
        start({"--frequency-log", dir + "/frequencies", "--control", dir + "/dial"},
              "XDG_CONFIG_HOME=" + dir + "/config XDG_DATA_HOME=" + dir + "/data",
              "--sat-time=" + satTime + " --tle " + kElements + " --qth " + qth + " " + more);
        key("1");
        ASSERT_TRUE(waitScreen("KENWOOD"));
    }
    // Alt-P, then Page Down until the satellite is the one chosen on the page, and Enter.
    void track(const std::string& name) {
        key("M-p");
        trackOnSatellitePage(name);
    }
    void trackFo29() { track("FO-29"); }
    void dial(const std::string& line) {
        std::ofstream fifo(dir + "/dial");
        fifo << line << "\n";
    }
};

TEST_F(SatellitePass, SetUpTunedAcrossThePassbandAndTheDialFollowed) {
    const PassTimes pass = HighPass();
    ASSERT_FALSE(pass.aos.empty()) << "no pass of FO-29 over 30 degrees found";
    const int port = freePort();
    startAt(Shifted(pass.aos, -20), "--rigctld=" + std::to_string(port));
    trackFo29();
    // The page shows the pass, in local time and UTC.
    ASSERT_TRUE(waitScreen(pass.aos.substr(11, 8) + "Z"));
    // Set-up within a minute of AOS: both bands, the modes, no tone; the panel stays on the main
    // band, the sub band is set with the controls moved there and back.
    ASSERT_TRUE(waitLog("md1;"));  // the uplink LSB
    ASSERT_TRUE(waitLog("md2;"));  // the downlink USB
    ASSERT_TRUE(waitFor("both bands tuned", [&] {
        return std::llabs(last("main") - 145'950'000) < 5000 && std::llabs(last("sub") - 435'850'000) < 15000;
    }));
    const auto log = simLog();
    const std::string all = [&] {
        std::string s;
        for (const auto& l : log) s += l;
        return s;
    }();
    EXPECT_NE(all.find("dc1;fn0;FA00435"), std::string::npos) << all;
    EXPECT_NE(all.find("md2;dc0;"), std::string::npos) << all;
    EXPECT_EQ(all.find("tx;"), std::string::npos) << "tracking never keys the transmitter";

    // A client's set of a tracked band is refused; reads answer.
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        const std::string ask = "F 145900000\nf\n";
        ASSERT_EQ(write(fd, ask.data(), ask.size()), static_cast<ssize_t>(ask.size()));
        std::string got;
        char buf[256];
        while (std::count(got.begin(), got.end(), '\n') < 2) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
        }
        close(fd);
        EXPECT_EQ(got.substr(0, 8), "RPRT -9\n") << got;
    }

    // The arrows: the downlink 200 Hz up in the satellite's frame, the uplink 200 Hz down.
    ASSERT_TRUE(waitScreen("DOWN  SAT 435.850.000"));
    const long long down0 = last("sub"), up0 = last("main");
    keys({"Up", "Up"});
    ASSERT_TRUE(waitScreen("DOWN  SAT 435.850.200"));
    ASSERT_TRUE(waitScreen("UP    SAT 145.949.800"));
    ASSERT_TRUE(waitFor("the downlink moved up, the uplink down", [&] {
        return std::llabs(last("sub") - down0 - 200) < 60 && std::llabs(last("main") - up0 + 200) < 60;
    }));

    // The radio's own dial on the sub band: followed once it has stayed a second, the uplink
    // moved to match (inverting: the other way).
    key("Escape");
    ASSERT_TRUE(waitScreen("F1:  FREQ SOURCE"));
    key("d");  // the controls to the sub band, so the radio reports it
    ASSERT_TRUE(waitLog("dc1;"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long long up1 = last("main");
    dial("sub +2000");
    ASSERT_TRUE(waitFor("the uplink 2 kHz down", [&] { return std::llabs(last("main") - up1 + 2000) < 80; }, 6000));
    key("M-p");
    ASSERT_TRUE(waitScreen("DIAL FOLLOWED"));
    ASSERT_TRUE(waitScreen("DOWN  SAT 435.852"));
}

// Esc from the page, tracking or not: the help area is page 1's own, row 25 included (page 1
// writes its row 25 over what stands there).
TEST_F(SatellitePass, EscFromThePageGivesBackHelpPage1Whole) {
    const PassTimes pass = HighPass();
    ASSERT_FALSE(pass.aos.empty());
    startAt(Shifted(pass.aos, -20));
    ASSERT_TRUE(waitRow(25, " ESC: RESET"));
    const auto help = [&] {
        const auto s = screen();
        return std::vector<std::string>(s.begin() + 13, s.end());  // rows 14-25
    };
    const std::vector<std::string> page1 = help();
    for (const bool track : {false, true}) {
        SCOPED_TRACE(track ? "tracking" : "not tracking");
        if (track) {
            trackFo29();
            ASSERT_TRUE(waitLog("md2;"));
        } else {
            key("M-p");
        }
        ASSERT_TRUE(waitRow(25, "PGUP/PGDN SAT"));
        key("Escape");
        ASSERT_TRUE(waitRow(15, " F1:  FREQ SOURCE"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(help(), page1);
    }
}

// Turns of the sub band's dial near closest approach, where the Doppler steps come fastest
// (FO-29 at its elements' time, closest at 05:45:09Z over Berlin): each is the operator's and
// wins over a step already on its way. No step on the old track follows it, the uplink moves
// to match, and the page takes the new downlink.
TEST_F(SatellitePass, DialTurnsNearClosestApproachAreNeverLost) {
    startAt("2018-01-21T05:44:45Z", "", "52.52,13.40,40");
    trackFo29();
    ASSERT_TRUE(waitLog("md2;"));
    ASSERT_TRUE(waitScreen("DOWN  SAT 435.850.000"));
    key("Escape");
    ASSERT_TRUE(waitScreen("F1:  FREQ SOURCE"));
    key("d");  // the controls to the sub band, so the radio reports it
    ASSERT_TRUE(waitLog("dc1;"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        const size_t from = frequencies().size();
        const long long up0 = last("main");
        dial("sub +1000");
        // The turn in the radio's log: a change of the sub band by 1 kHz from what it held.
        size_t turned = 0;
        long long dialed = 0;
        ASSERT_TRUE(waitFor("the turn", [&] {
            const auto f = frequencies();
            long long held = 0;
            for (size_t i = 0; i < f.size(); ++i) {
                if (f[i].band != "sub") continue;
                if (i >= from && held != 0 && std::llabs(f[i].hz - held - 1000) <= 2) {
                    turned = i;
                    dialed = f[i].hz;
                    return true;
                }
                held = f[i].hz;
            }
            return false;
        }));
        ASSERT_TRUE(waitFor("the uplink 1 kHz down", [&] { return std::llabs(last("main") - up0 + 1000) < 250; }, 6000));
        // Every value of the sub band after the turn is on the new track (the old one lies
        // 1 kHz below; the drift over these seconds is a few hundred hertz at most).
        const auto f = frequencies();
        for (size_t i = turned + 1; i < f.size(); ++i) {
            if (f[i].band == "sub") {
                EXPECT_LT(std::llabs(f[i].hz - dialed), 500) << "a step on the old track: " << f[i].hz;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    key("M-p");
    ASSERT_TRUE(waitScreen("DIAL FOLLOWED"));
    ASSERT_TRUE(waitScreen("DOWN  SAT 435.853"));
    // The uplink moved with it through the inverting transponder: the two still add up to the
    // passbands' edges (145.900 + 435.900 MHz).
    const auto hertzAfter = [&](const std::string& label) {
        for (const std::string& r : screen()) {
            const size_t at = r.find(label);
            if (at == std::string::npos) continue;
            std::string digits;
            for (char ch : r.substr(at + label.size(), 11)) {
                if (ch != '.') digits += ch;
            }
            return std::stoll(digits);
        }
        return 0LL;
    };
    EXPECT_NEAR(hertzAfter("DOWN  SAT ") + hertzAfter("UP    SAT "), 581'800'000, 1);
}

// The frequencies the radio held through 40 s of the pass around FO-29's closest approach
// (05:45:09Z over Berlin), sampled every 0.1 s from rigsim's log against Skyfield's Doppler:
// the 70 cm downlink within its 10 Hz threshold and what one write's landing adds, the 2 m
// uplink within its own, a third of that as its drift is a third: the line is used evenly, and
// the 2 m band is held as closely for its frequency as the 70 cm one.
TEST_F(SatellitePass, BothBandsHoldTheDopplerOfSkyfieldInProportion) {
    const Ran probe = runCommand({SKYFIELD_PYTHON, "-c", "import skyfield.api, sgp4.api"});
    ASSERT_EQ(probe.status, 0) << "Skyfield cannot be imported by " << SKYFIELD_PYTHON
                               << " (install it with: sudo apt-get install python3-skyfield)\n" << probe.err;
    std::tm tm{};
    strptime("2018-01-21T05:45:09Z", "%Y-%m-%dT%H:%M:%SZ", &tm);
    const double tca = static_cast<double>(timegm(&tm));
    const double real = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The satellite clock runs this far behind the computer's: 20 s before closest approach
    // comes 8 s from now, time for the set-up.
    const long long offset = std::llround(tca - 20 - (real + 8));
    startAt(std::to_string(offset), "", "52.52,13.40,40");
    trackFo29();
    ASSERT_TRUE(waitLog("md2;"));
    key("Escape");
    const double from = tca - 20, seconds = 40;
    const double endReal = from + seconds - static_cast<double>(offset);
    for (;;) {
        const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        if (now > endReal + 0.5) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const Ran peer = runCommand({SKYFIELD_PYTHON, ORBIT_PEER, "track", kElements, "24278", "52.52", "13.40", "40",
                                 std::to_string(static_cast<long long>(from)), std::to_string(static_cast<long long>(seconds)),
                                 "0.1"});
    ASSERT_EQ(peer.status, 0) << peer.err;
    std::vector<std::pair<double, double>> rate;  // satellite clock, range rate km/s
    std::istringstream lines(peer.out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<double> f;
        std::stringstream cut(line);
        for (std::string field; std::getline(cut, field, ',');) f.push_back(std::stod(field));
        if (f.size() == 5) rate.emplace_back(f[0], f[4]);
    }
    ASSERT_GT(rate.size(), 390u);
    const auto changes = frequencies();
    constexpr double kC = 299792.458;
    double largest[2] = {0, 0}, squares[2] = {0, 0};
    int samples = 0;
    for (const auto& [sat, rr] : rate) {
        const double at = sat - static_cast<double>(offset);  // on the computer's clock, as the log
        long long held[2] = {0, 0};
        for (const Change& c : changes) {
            if (c.utc > at) break;
            held[c.band == "sub"] = c.hz;
        }
        ASSERT_TRUE(held[0] && held[1]) << "nothing held at " << sat;
        const double exact[2] = {145'950'000 / (1 - rr / kC), 435'850'000 * (1 - rr / kC)};
        for (int b = 0; b < 2; ++b) {
            const double e = static_cast<double>(held[b]) - exact[b];
            largest[b] = std::max(largest[b], std::fabs(e));
            squares[b] += e * e;
        }
        ++samples;
    }
    const double rms[2] = {std::sqrt(squares[0] / samples), std::sqrt(squares[1] / samples)};
    std::printf("held against Skyfield, %d samples: 2 m uplink largest %.1f Hz RMS %.1f Hz, 70 cm downlink largest %.1f Hz "
                "RMS %.1f Hz\n", samples, largest[0], rms[0], largest[1], rms[1]);
    EXPECT_LT(largest[1], 20);  // the threshold and a write's landing
    EXPECT_LT(largest[0], 8);
    // In proportion: the 2 m band's error about a third of the 70 cm band's, not the same.
    EXPECT_LT(largest[0], largest[1] * 0.55);
    EXPECT_LT(rms[0], rms[1] * 0.55);
}

TEST_F(SatellitePass, AtLosTheWritesStopAndTheRadioStays) {
    const PassTimes pass = HighPass();
    ASSERT_FALSE(pass.los.empty());
    startAt(Shifted(pass.los, -12));
    trackFo29();
    ASSERT_TRUE(waitLog("md2;"));
    key("Escape");
    // The notice stands on the prompt line while the dispatcher waits for a key.
    ASSERT_TRUE(waitScreen("LOS FO-29", 20000));
    const size_t changes = frequencies().size();
    const long long down = last("sub");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(frequencies().size(), changes) << "writes after LOS";
    EXPECT_EQ(last("sub"), down);
}

// A contact logged while FO-29 is tracked is a satellite contact: the logbook's line is as
// every other, its satellite details go beside it (logbook.sat), and the export to ADIF gives
// what LoTW and the loggers read: PROP_MODE SAT, SAT_NAME, SAT_MODE, the uplink as FREQ and
// BAND, the downlink as FREQ_RX and BAND_RX. A contact logged before tracking stays as it was.
TEST_F(SatellitePass, AContactLoggedWhileTrackingIsASatelliteContactInTheAdif) {
    const PassTimes pass = HighPass();
    ASSERT_FALSE(pass.aos.empty());
    startAt(Shifted(pass.aos, 120));
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
    enterContact("W1AW", "59", "before");
    trackFo29();
    ASSERT_TRUE(waitScreen("DOWN  SAT 435.850.000"));
    key("Escape");
    ASSERT_TRUE(waitScreen("F1:  FREQ SOURCE"));
    enterContact("JA1SAT", "55", "via fo-29");
    key("M-a");
    ASSERT_TRUE(waitFor("two logbook lines", [&] {
        const std::string lgb = readFile(dir + "/logbook.lgb");
        return std::count(lgb.begin(), lgb.end(), '\n') == 2;
    }));
    // The logbook's lines have their seven fields, and only the satellite contact is beside it.
    const std::string lgb = readFile(dir + "/logbook.lgb");
    EXPECT_EQ(std::count(lgb.begin(), lgb.end(), ','), 12) << lgb;
    const std::string sat = readFile(dir + "/logbook.sat");
    EXPECT_EQ(sat.rfind("JA1SAT,", 0), 0u) << sat;
    EXPECT_NE(sat.find(",FO-29,145950000,435850000\r\n"), std::string::npos) << sat;
    EXPECT_EQ(std::count(sat.begin(), sat.end(), '\n'), 1) << sat;

    const Ran r = runCommand({RIGPILOT_BIN, "export-adif", "--utc"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const adi::File f = adi::parse(r.out);
    ASSERT_EQ(f.error, "") << r.out;
    ASSERT_EQ(f.records.size(), 2u) << r.out;
    adi::Record plain = f.records[0];
    EXPECT_EQ(plain.count("PROP_MODE") + plain.count("SAT_NAME") + plain.count("FREQ_RX"), 0u) << r.out;
    EXPECT_EQ(plain.at("FREQ"), "144.39");
    EXPECT_EQ(plain.at("BAND"), "2m");
    adi::Record via = f.records[1];
    via.erase("QSO_DATE");
    via.erase("TIME_ON");
    const adi::Record want = {{"CALL", "JA1SAT"},   {"FREQ", "145.95"},     {"BAND", "2m"},
                              {"FREQ_RX", "435.85"}, {"BAND_RX", "70cm"},   {"MODE", "SSB"},
                              {"SUBMODE", "LSB"},   {"RST_SENT", "55"},     {"COMMENT", "via fo-29"},
                              {"PROP_MODE", "SAT"}, {"SAT_NAME", "FO-29"},  {"SAT_MODE", "V/U"}};
    EXPECT_EQ(via, want) << r.out;
}

// SO-50 must be woken: A on its page puts the arming tone (74.4 Hz, tone 03) on the uplink, the
// operator's transmission (F10, two and a half seconds) carries it, and once the radio reports
// receive again the repeater's 67.0 Hz (tone 01) is back; the page says until when it is open.
TEST_F(SatellitePass, SO50IsArmedForTheNextTransmissionAndItsToneComesBackAfter) {
    const PassTimes pass = HighPass("SO-50");
    ASSERT_FALSE(pass.aos.empty()) << "no pass of SO-50 over 30 degrees found";
    startAt(Shifted(pass.aos, 120));
    track("SO-50");
    ASSERT_TRUE(waitScreen("TONE 67.0 ARM 74.4 (A)"));
    ASSERT_TRUE(waitLog("tn01;"));  // the set-up: the repeater's tone
    const size_t setUp = simLog().size();
    key("A");
    ASSERT_TRUE(waitScreen("SO-50: ARM 74.4 HZ, SEND 2 S"));
    ASSERT_TRUE(waitFor("the arming tone", [&] {
        const auto log = simLogFrom(setUp);
        return std::find(log.begin(), log.end(), "tn03;") != log.end();
    }));
    key("Escape");
    ASSERT_TRUE(waitScreen("F1:  FREQ SOURCE"));
    key("F10");
    ASSERT_TRUE(waitLog("tx;"));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    key("F10");
    ASSERT_TRUE(waitLog("rx;"));
    ASSERT_TRUE(waitFor("the repeater's tone after the transmission", [&] {
        const auto log = simLogFrom(setUp);
        const auto rx = std::find(log.begin(), log.end(), "rx;");
        return rx != log.end() && std::find(rx, log.end(), "tn01;") != log.end();
    }));
    key("M-p");
    ASSERT_TRUE(waitScreen("SO-50: OPEN TILL "));
}

}  // namespace
}  // namespace e2e
