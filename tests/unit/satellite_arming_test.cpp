// Waking a repeater that must be armed (SO-50: 74.4 Hz held 2 s opens its 67.0 Hz repeater for
// 10 minutes): the state machine on its own, then the A key of the satellite page in the
// running program on the fake link, the radio's transmit reports bringing the repeater's tone
// back.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "fixture.h"
#include "satellite/arming.h"
#include "satellite/service.h"
#include "satellite_sky.h"

namespace rp::test {
namespace {

using namespace rp::satellite;

Transponder So50() {
    Transponder t;
    t.fm = true;
    t.downLowHz = t.downHighHz = 436'795'000;
    t.upLowHz = t.upHighHz = 145'850'000;
    t.toneHz = 67.0;
    t.armToneHz = 74.4;
    t.armHoldS = 2;
    t.armOpenS = 600;
    return t;
}

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& c : v) s += c;
    return s;
}

std::string Clock(double t) { return std::to_string(static_cast<long>(t)); }

// The radio's tone table has both of SO-50's tones: 67.0 Hz is tone 01, 74.4 Hz tone 03.
TEST(Arming, TheRadiosToneTableHoldsBothTones) {
    EXPECT_EQ(RadioToneNumber(67.0), 1);
    EXPECT_EQ(RadioToneNumber(74.4), 3);
    EXPECT_EQ(RadioToneNumber(74.0), 0);
}

// The radio's transmit reports (time, transmitting) after the key, and what comes of them.
TEST(Arming, TheTransmissionAfterTheKeyCarriesTheArmingToneAndItsEndTheRepeatersTone) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, bool>> reports;
        std::string sent;  // the commands the reports gave
        Arming::State state;
        std::string said;
    };
    const Case cases[] = {
        {"held 2.5 s: open for ten minutes from the end of the hold",
         {{100, false}, {101, true}, {102, true}, {103.5, false}},
         "tn01;to1;", Arming::State::Open, "SO-50: OPEN TILL 703"},
        {"held 1 s: too short, the tone back all the same",
         {{101, true}, {102, false}},
         "tn01;to1;", Arming::State::Short, "SO-50: ONLY 1.0 S OF 2: A AGAIN"},
        {"no transmission yet", {{101, false}, {200, false}}, "", Arming::State::Armed,
         "SO-50: ARM 74.4 HZ, SEND 2 S"},
        {"on the air now", {{101, true}, {102.4, true}}, "", Arming::State::Sending, "SO-50: ARMING 1 S OF 2 S"},
        {"the next transmission after the open one is its own",
         {{101, true}, {104, false}, {110, true}, {111, false}}, "tn01;to1;", Arming::State::Open,
         "SO-50: OPEN TILL 703"},
        {"ten minutes on, the repeater is taken as closed", {{101, true}, {104, false}, {704, false}},
         "tn01;to1;", Arming::State::Idle, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arming a;
        EXPECT_EQ(Joined(a.arm(So50())), "tn03;to1;");
        std::string sent;
        double last = 0;
        for (const auto& [t, tx] : c.reports) {
            sent += Joined(a.observe(tx, t));
            last = t;
        }
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(a.state(), c.state);
        EXPECT_EQ(a.describe(last, "SO-50", Clock), c.said);
    }
}

TEST(Arming, NothingToArmWithoutAnArmingToneTheRadioHas) {
    Transponder plain = So50();
    plain.armToneHz = 0;
    Transponder odd = So50();
    odd.armToneHz = 74.0;  // no tone of the radio's
    Transponder linear = So50();
    linear.fm = false;
    for (const Transponder& t : {plain, odd, linear}) {
        Arming a;
        EXPECT_TRUE(a.arm(t).empty());
        EXPECT_TRUE(a.observe(true, 1).empty());
        EXPECT_TRUE(a.observe(false, 5).empty());
        EXPECT_EQ(a.state(), Arming::State::Idle);
    }
}

double Now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// SO-50 up now: closest approach 100 s from the test's start.
std::vector<SatelliteEntry> Sky(double tca) { return PassOver(tca, "SO-50", So50()); }

class SatelliteArming : public ProgramTest {
protected:
    SatelliteArming() : service(nullptr, SatelliteClock(), Sky(Now() + 100)) { platform.clients = &service; }
    SatelliteService service;
};

// A on the page of SO-50 tracked: the arming tone (03, 74.4 Hz) goes to the main band at once,
// with the controls moved there and back when they are on the sub band; the radio reporting
// the transmission over brings the repeater's tone (01, 67.0 Hz) back, and the page says how
// long it was held.
TEST_F(SatelliteArming, TheAKeyArmsTheNextTransmissionAndItsEndBringsTheRepeatersToneBack) {
    startOnCom1();
    feedInfo(Info{});
    std::string afterSetUp, afterKey, afterTx, pageAfter;
    con.type(keys::alt('p'));
    con.type(keys::kEnter);
    con.gap();
    con.gap();
    con.then([&] { afterSetUp = link.written(); });
    con.type("A");
    con.gap();
    con.then([&] {
        afterKey = link.written();
        Info on;
        on.tx = "1";
        link.arrive(on.text() + ";");
    });
    con.gap();
    con.gap();
    con.then([&] { link.arrive(Info{}.text() + ";"); });
    con.gap();
    con.gap();
    con.then([&] {
        afterTx = link.written();
        for (const std::string& r : service.page().rows(service.satNow())) pageAfter += r + "\n";
    });
    con.type(keys::kEscape);
    con.then([&] { service.stop(); });
    ASSERT_EQ(resume(), "script");
    // The set-up put the repeater's tone on.
    EXPECT_NE(afterSetUp.find("tn01;to1;"), std::string::npos) << afterSetUp;
    ASSERT_GE(afterKey.size(), afterSetUp.size());
    EXPECT_NE(afterKey.substr(afterSetUp.size()).find("tn03;to1;"), std::string::npos) << afterKey;
    ASSERT_GE(afterTx.size(), afterKey.size());
    EXPECT_NE(afterTx.substr(afterKey.size()).find("tn01;to1;"), std::string::npos) << afterTx;
    EXPECT_EQ(afterTx.find("tx;"), std::string::npos) << "arming never keys the transmitter";
    EXPECT_NE(pageAfter.find(" SATELLITES  SO-50: ONLY 0."), std::string::npos) << pageAfter;
    EXPECT_NE(pageAfter.find(" S OF 2: A AGAIN"), std::string::npos) << pageAfter;
    EXPECT_NE(pageAfter.find("TONE 67.0 ARM 74.4 (A)"), std::string::npos) << pageAfter;
}

}  // namespace
}  // namespace rp::test
