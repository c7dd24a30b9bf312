/*
 * Checks that a start-time option, either a UTC date or a signed number of seconds, becomes a
 * constant shift of the computer's clock, and that malformed text is refused with an error.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "satellite/sat_clock.h"

namespace rp::satellite {
namespace {

TEST(SatelliteClock, RehearsalRunsOnInRealTimeFromTheMomentGiven) {
    std::string error;
    const double start = 1797848000.5;  // the computer's clock at the program's start
    auto c = SatelliteClock::fromOption("2018-01-21T10:15:03Z", start, error);
    ASSERT_TRUE(c) << error;
    // The shift is 1516529703 - 1797848000.5 = -281318297.5 s, so 90.25 s later the rehearsal
    // clock has also gained 90.25 s.
    EXPECT_DOUBLE_EQ(c->now(start), 1516529703.0);
    EXPECT_DOUBLE_EQ(c->now(start + 90.25), 1516529793.25);
    EXPECT_TRUE(c->rehearsal());
    auto ahead = SatelliteClock::fromOption("+3600", start, error);
    ASSERT_TRUE(ahead);
    EXPECT_DOUBLE_EQ(ahead->now(start), start + 3600);
    auto behind = SatelliteClock::fromOption("-0.5", start, error);
    ASSERT_TRUE(behind);
    EXPECT_DOUBLE_EQ(behind->now(start), start - 0.5);
    EXPECT_FALSE(SatelliteClock().rehearsal());
    for (const char* bad : {"", "+", "-x", "+1e400", "2018-01-21T25:00Z", "now"}) {
        // Cleared so that an earlier refusal's message cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(SatelliteClock::fromOption(bad, start, error)) << bad;
        EXPECT_NE(error.find("--sat-time"), std::string::npos) << bad;
    }
}

}  // namespace
}  // namespace rp::satellite
