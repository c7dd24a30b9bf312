#include <gtest/gtest.h>

#include <cmath>

#include "satellite/sat_clock.h"

namespace rp::satellite {
namespace {

TEST(SatelliteClock, UtcTimesReadAndWritten) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    for (const Case& c : std::vector<Case>{
             {"1970-01-01T00:00:00Z", 0.0},
             {"2018-01-21T10:15:03Z", 1516529703.0},
             {"2024-02-29T23:59:59Z", 1709251199.0},
             {"2026-12-21 10:15:03", 1797848103.0},
             {"2026-12-21T10:15:03.25Z", 1797848103.25},
             {"2023-02-29T00:00:00Z", std::nullopt},  // not a leap year
             {"2026-13-01T00:00:00Z", std::nullopt},
             {"2026-12-21T24:00:00Z", std::nullopt},
             {"2026-12-21T10:15Z", std::nullopt},
             {"2026-12-21T10:15:03.Z", std::nullopt},
             {"2026-12-21T10:15:03+01:00", std::nullopt},
             {"yesterday", std::nullopt},
         }) {
        SCOPED_TRACE(c.text);
        const auto t = ParseUtc(c.text);
        ASSERT_EQ(t.has_value(), c.seconds.has_value());
        if (!t) continue;
        EXPECT_DOUBLE_EQ(*t, *c.seconds);
        EXPECT_EQ(*ParseUtc(FormatUtc(*t)), std::floor(*t));
    }
    EXPECT_EQ(FormatUtc(1516529703.9), "2018-01-21T10:15:03Z");
    EXPECT_EQ(FormatUtc(-1), "1969-12-31T23:59:59Z");
}

TEST(SatelliteClock, RehearsalRunsOnInRealTimeFromTheMomentGiven) {
    std::string error;
    const double start = 1797848000.5;  // the computer's clock at the program's start
    auto c = SatelliteClock::fromOption("2018-01-21T10:15:03Z", start, error);
    ASSERT_TRUE(c) << error;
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
    for (const char* bad : {"", "+", "-x", "+1e400", "2018-01-21", "now"}) {
        error.clear();
        EXPECT_FALSE(SatelliteClock::fromOption(bad, start, error)) << bad;
        EXPECT_NE(error.find("--sat-time"), std::string::npos) << bad;
    }
}

}  // namespace
}  // namespace rp::satellite
