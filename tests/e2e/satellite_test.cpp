// A satellite pass as gpredict works a full-duplex radio ("Duplex TRX", uplink VFO Main):
// split set once as it engages, then each cycle the downlink on the receive side and the
// uplink on the transmit side, each read back at once. The TS-790A does it with its two
// bands: the downlink (70 cm) on the sub band, the uplink (2 m) on the main band.
#include <cstdio>
#include <thread>

#include "rigctld_peer.h"

namespace e2e {
namespace {

// The requests of one form: gpredict's own (no VFO names), or the same cycle from a client
// in VFO mode naming the band of each half.
struct DuplexForm {
    const char* name;
    std::vector<std::string> engage;  // requests sent once, each answered "RPRT 0" or "1"
    const char* readDown;             // "f", or "f Sub"
    const char* setDown;              // "F", or "F Sub"
    const char* readUp;
    const char* setUp;
};

const DuplexForm kForms[] = {
    // gpredict 2.3, gtk-rig-ctrl.c: setup_split() sends "S 1 Main" for uplink VFO Main;
    // exec_duplex_cycle() = exec_rx_cycle() + exec_duplex_tx_cycle(): "f" (dial check, from
    // the second cycle), "F %10.0f", 5 ms, "f"; then "i" (dial check), "I %10.0f", 5 ms, "i".
    {"gpredict", {"S 1 Main"}, "f", "F", "i", "I"},
    {"vfo_mode", {"\\set_vfo_opt 1", "\\chk_vfo", "S Sub 1 Main"}, "f Sub", "F Sub", "i Main", "I Main"},
};

constexpr int kCycles = 60;

// gpredict's "%10.0f": nine digits padded with a blank.
std::string padded(long long hz) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%10.0f", static_cast<double>(hz));
    return buf;
}
long long downlink(int cycle) { return 435300000 - 1131LL * cycle; }  // Doppler falling through the pass
long long uplink(int cycle) { return 145900000 + 300LL * cycle; }

class Duplex : public SharedRadio, public ::testing::WithParamInterface<DuplexForm> {
protected:
    // The last frequency set on each band (0 main, 1 sub) in what rigsim received: "dc1;"
    // moves the commands behind it to the sub band, "dc0;" back to the main band.
    std::pair<std::string, std::string> lastOnEachBand() {
        std::string band[2];
        int on = 0;
        for (const std::string& l : simLog()) {
            if (l == "dc0;" || l == "dc1;") on = l[2] - '0';
            if ((l.rfind("FA", 0) == 0 || l.rfind("FB", 0) == 0) && l.size() == 14) band[on] = l.substr(2, 11);
        }
        return {band[0], band[1]};
    }
};

TEST_P(Duplex, EveryReadBackIsTheValueJustSetAndBothBandsEndOnTheLastOnes) {
    const DuplexForm& form = GetParam();
    startShared();
    Client c(port);
    for (const std::string& r : form.engage) {
        const std::string answer = c.ask(r + "\n");
        EXPECT_TRUE(answer == "RPRT 0\n" || answer == "1\n") << r << ": " << answer;
    }
    auto read = [&](const std::string& request, long long want, int cycle) {
        EXPECT_EQ(c.ask(request + "\n"), std::to_string(want) + "\n") << request << ", cycle " << cycle;
    };
    for (int k = 0; k < kCycles; ++k) {
        if (k > 0) read(form.readDown, downlink(k - 1), k);  // the dial unmoved
        EXPECT_EQ(c.ask(std::string(form.setDown) + " " + padded(downlink(k)) + "\n"), "RPRT 0\n") << k;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        read(form.readDown, downlink(k), k);
        if (k > 0) read(form.readUp, uplink(k - 1), k);
        EXPECT_EQ(c.ask(std::string(form.setUp) + " " + padded(uplink(k)) + "\n"), "RPRT 0\n") << k;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        read(form.readUp, uplink(k), k);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const long long down = downlink(kCycles - 1), up = uplink(kCycles - 1);
    char eleven[2][16];
    std::snprintf(eleven[0], sizeof eleven[0], "%011lld", up);
    std::snprintf(eleven[1], sizeof eleven[1], "%011lld", down);
    const bool landed = waitFor("the uplink on the main band and the downlink on the sub band", [&] {
        return lastOnEachBand() == std::make_pair(std::string(eleven[0]), std::string(eleven[1]));
    }, 3000);
    if (!landed) {
        const auto [main, sub] = lastOnEachBand();
        ADD_FAILURE() << "main band " << main << ", sub band " << sub;
    }
    // The panel shows the main band, and the radio's word is still the values set.
    char shown[16];  // as the panel writes it, to 100 Hz
    std::snprintf(shown, sizeof shown, "%lld.%03lld.%lld", up / 1000000, up / 1000 % 1000, up / 100 % 10);
    EXPECT_TRUE(waitScreen(shown));
    read(form.readDown, down, kCycles);
    read(form.readUp, up, kCycles);
}

INSTANTIATE_TEST_SUITE_P(Forms, Duplex, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<DuplexForm>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
