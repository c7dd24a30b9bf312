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

#include "harness.h"

namespace e2e {
namespace {

const std::string kElements = std::string(RIGPILOT_SOURCE_DIR) + "/tests/e2e/data/elements.tle";
constexpr const char* kQth = "JO62QM";

struct PassTimes {
    std::string aos, los;  // ISO UTC
    double maxElevation = 0;
};

// FO-29's first pass of 21 January 2018 over the station higher than 30 degrees, as the passes
// command finds it.
PassTimes HighPass() {
    const std::string csv = run({RIGPILOT_BIN, "passes", "--tle", kElements, "--qth", kQth, "--from",
                                 "2018-01-21T00:00:00Z", "--hours", "24", "FO-29"});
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
    void startAt(const std::string& satTime, const std::string& more = "") {
        start({"--frequency-log", dir + "/frequencies", "--control", dir + "/dial"},
              "XDG_CONFIG_HOME=" + dir + "/config XDG_DATA_HOME=" + dir + "/data",
              "--sat-time=" + satTime + " --tle " + kElements + " --qth " + kQth + " " + more);
        key("1");
        ASSERT_TRUE(waitScreen("KENWOOD"));
    }
    // Alt-P, then Page Down until FO-29 is the satellite chosen on the page, and Enter.
    void trackFo29() {
        key("M-p");
        trackOnSatellitePage("FO-29");
    }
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

}  // namespace
}  // namespace e2e
