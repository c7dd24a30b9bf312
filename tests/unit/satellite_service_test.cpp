// What the tracking asks of the radio, as the command texts that go out: the set-up of both
// bands, and each band's frequency with the controls moved there and back where they follow
// the other one.
#include <gtest/gtest.h>

#include "satellite/service.h"

namespace rp::satellite {
namespace {

// Inverting, so the modes differ by band: LSB up (md1) and USB down (md2) in the set-up cases.
Transponder Linear() {
    Transponder t;
    t.downLowHz = 435'800'000;
    t.downHighHz = 435'900'000;
    t.upLowHz = 145'900'000;
    t.upHighHz = 146'000'000;
    t.inverting = true;
    return t;
}

// Equal low and high limits make a single channel each way. The tone is a parameter so that one
// the radio has (67.0 gives tn01, to1) and one it lacks (66.0 gives to0) can be compared.
Transponder Repeater(double tone) {
    Transponder t;
    t.downLowHz = t.downHighHz = 436'795'000;
    t.upLowHz = t.upHighHz = 145'850'000;
    t.fm = true;
    t.toneHz = tone;
    return t;
}

// The uplink limits stay unset, as there is nothing to transmit to.
Transponder Beacon() {
    Transponder t;
    t.downLowHz = t.downHighHz = 435'795'000;
    t.cw = true;
    return t;
}

TEST(SatelliteCommands, SetUpAndFrequenciesOnTheRightBand) {
    struct Case {
        const char* name;
        Transponder t;
        bool setUp;
        std::optional<long long> up, down;
        char control;
        // One character per band: '0' puts the frequency in an FA command, '1' in FB.
        const char* vfo;  // in use on main, sub
        std::vector<std::string> want;
    };
    const char* a = "00";
    // The uplink goes to the main band and is sent first, the downlink to the sub band. dc0 and
    // dc1 move the controls to main and sub; one is sent where the controls are not yet on the
    // band needed, and they end where they began. Starting on sub therefore opens with dc0 and
    // needs no closing move, while the uplink alone from main needs none at all.
    for (const Case& c : std::vector<Case>{
             {"linear set-up from the main band", Linear(), true, 145'949'000, 435'851'000, '0', a,
              {"fn0;", "sp0;", "FA00145949000;", "md1;", "to0;", "dc1;", "fn0;", "FA00435851000;", "md2;", "dc0;"}},
             {"linear set-up from the sub band", Linear(), true, 145'949'000, 435'851'000, '1', a,
              {"dc0;", "fn0;", "sp0;", "FA00145949000;", "md1;", "to0;", "dc1;", "fn0;", "FA00435851000;", "md2;"}},
             {"FM repeater with its tone", Repeater(67.0), true, 145'846'000, 436'805'000, '0', a,
              {"fn0;", "sp0;", "FA00145846000;", "md4;", "tn01;", "to1;", "dc1;", "fn0;", "FA00436805000;", "md4;",
               "dc0;"}},
             {"a tone the radio lacks goes without", Repeater(66.0), true, 145'846'000, 436'805'000, '0', a,
              {"fn0;", "sp0;", "FA00145846000;", "md4;", "to0;", "dc1;", "fn0;", "FA00436805000;", "md4;", "dc0;"}},
             {"a beacon sets the sub band alone", Beacon(), true, std::nullopt, 435'805'000, '0', a,
              {"dc1;", "fn0;", "FA00435805000;", "md3;", "dc0;"}},
             {"the downlink alone", Linear(), false, std::nullopt, 435'851'010, '0', a,
              {"dc1;", "FA00435851010;", "dc0;"}},
             {"the uplink alone", Linear(), false, 145'948'990, std::nullopt, '0', a, {"FA00145948990;"}},
             {"on VFO B the sets go there", Linear(), false, 145'948'990, 435'851'010, '1', "11",
              {"dc0;", "FB00145948990;", "dc1;", "FB00435851010;"}},
         }) {
        Actions act;
        act.setUp = c.setUp;
        // An empty optional leaves that band without any command, even during a set-up, which is
        // why the beacon case never touches the main band.
        act.hz[kUplinkBand] = c.up;
        act.hz[kDownlinkBand] = c.down;
        // The whole list is compared, so the order counts too: a frequency or mode sent before its
        // dc command would land on the other band.
        EXPECT_EQ(SatelliteService::Commands(act, c.t, c.control, c.vfo), c.want) << c.name;
    }
}

}  // namespace
}  // namespace rp::satellite
