/*
 * Tests how a frequency is logged and how it is moved by hand. The log compares the state with
 * what it last wrote, so one object has to see the states in turn and gives an empty text when
 * neither band moved. A dial line is parsed into a band and a number, with no check against the
 * bands; the radio does that when the dial is turned.
 */
#include "frequency_log.h"

#include <gtest/gtest.h>

namespace rigsim {
namespace {

TEST(FrequencyLog, BothBandsFirstThenOnlyChanges) {
    FrequencyLog log;
    State s;
    EXPECT_EQ(log.changes(s, 1.5, 1700000000.25), "1.500000 1700000000.250000 main 144390000\n"
                                                   "1.500000 1700000000.250000 sub 435000000\n");
    EXPECT_EQ(log.changes(s, 2, 1700000001), "");
    s.bands[kSub].vfoA.hz = 435000010;
    EXPECT_EQ(log.changes(s, 2.000001, 1700000001), "2.000001 1700000001.000000 sub 435000010\n");
    // Another VFO in use is another frequency in use.
    s.bands[kMain].function = kVfoB;
    EXPECT_EQ(log.changes(s, 3, 1700000002), "3.000000 1700000002.000000 main 432100000\n");
}

// With a sign, `hz` is a step and not a frequency: "sub -20" means 20 Hz down from wherever the
// band is.
TEST(DialTurn, ControlLines) {
    struct Case {
        const char* line;
        bool ok;
        int band;
        std::int64_t hz;
        bool relative;
    };
    for (const Case& c : std::vector<Case>{
             {"sub 435001000", true, kSub, 435001000, false},
             {"  main   145900000 ", true, kMain, 145900000, false},
             {"sub +500", true, kSub, 500, true},
             {"sub -20", true, kSub, -20, true},
             {"sub", false, 0, 0, false},
             {"sub 12x", false, 0, 0, false},
             {"sub +", false, 0, 0, false},
             {"sub 1 2", false, 0, 0, false},
             {"both 435000000", false, 0, 0, false},
             {"sub 99999999999", false, 0, 0, false},
         }) {
        SCOPED_TRACE(c.line);
        const auto t = ParseDialTurn(c.line);
        ASSERT_EQ(t.has_value(), c.ok);
        // A refused line leaves no value to look at.
        if (!t) continue;
        EXPECT_EQ(t->band, c.band);
        EXPECT_EQ(t->hz, c.hz);
        EXPECT_EQ(t->relative, c.relative);
    }
}

TEST(RadioDial, MovesTheBandInUseAndIsAnnounced) {
    Radio radio;
    radio.receive("AI1;");
    std::vector<Reply> out;
    ASSERT_TRUE(radio.dial(kSub, 435002500, out));
    EXPECT_EQ(radio.state().bands[kSub].vfoA.hz, 435002500u);
    ASSERT_EQ(out.size(), 1u);  // the main band's reply: the controls are there
    EXPECT_EQ(out[0].text.substr(0, 13), "IF00144390000");
    EXPECT_TRUE(out[0].unsolicited);
    out.clear();
    EXPECT_FALSE(radio.dial(kSub, 400000000, out));  // outside the bands: nothing moves
    EXPECT_EQ(radio.state().bands[kSub].vfoA.hz, 435002500u);
    EXPECT_TRUE(out.empty());
    // DC1 gives the controls to the sub band, so its move is now announced with its own frequency:
    // the 13 characters are "IF" and eleven digits.
    radio.receive("DC1;");
    ASSERT_TRUE(radio.dial(kSub, 435002600, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].text.substr(0, 13), "IF00435002600");
}

}  // namespace
}  // namespace rigsim
