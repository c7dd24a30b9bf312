// SGP4/SDP4 against the published verification output.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "orbit/elements.h"
#include "orbit/sgp4.h"

namespace rp::orbit {
namespace {

#include "data/sgp4_verification.inc"

// The output is printed to 1e-8 km and 1e-9 km/s; the same algorithm in another order of
// operations differs in the last digits of the long deep-space runs.
constexpr double kPositionToleranceKm = 2e-7;
constexpr double kVelocityToleranceKmS = 1e-9;

TEST(Sgp4Verification, EveryPublishedPositionAndVelocityAndEveryError) {
    size_t rows = 0;
    double worstR = 0, worstV = 0;
    for (const VerificationCase& c : verificationCases()) {
        SCOPED_TRACE("catalog number " + std::to_string(c.catalog));
        ElementSet e;
        std::string error;
        // Some of the sets carry wrong checksums on purpose.
        ASSERT_TRUE(parseElementSet("", c.line1, c.line2, e, error, false)) << error;
        EXPECT_EQ(e.catalogNumber, c.catalog);
        const Propagator p(e);
        if (c.error != 0 && c.errorMinutes == 0.0) {
            EXPECT_EQ(static_cast<int>(p.error()), c.error);
            StateVector sv;
            EXPECT_EQ(static_cast<int>(p.propagate(0.0, sv)), c.error);
            continue;
        }
        ASSERT_EQ(p.error(), Sgp4Error::None);
        for (const VerificationRow& row : c.rows) {
            StateVector sv;
            ASSERT_EQ(p.propagate(row.minutes, sv), Sgp4Error::None) << "at minute " << row.minutes;
            const double want[6] = {row.x, row.y, row.z, row.vx, row.vy, row.vz};
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(sv.r[i], want[i], kPositionToleranceKm) << "minute " << row.minutes << " r" << i;
                EXPECT_NEAR(sv.v[i], want[i + 3], kVelocityToleranceKmS) << "minute " << row.minutes << " v" << i;
                worstR = std::max(worstR, std::fabs(sv.r[i] - want[i]));
                worstV = std::max(worstV, std::fabs(sv.v[i] - want[i + 3]));
            }
            ++rows;
        }
        if (c.error != 0) {
            StateVector sv;
            EXPECT_EQ(static_cast<int>(p.propagate(c.errorMinutes, sv)), c.error) << "at minute " << c.errorMinutes;
        }
    }
    EXPECT_EQ(rows, 666u);  // every published row but the repeated one
    std::printf("verification rows %zu, largest difference %.2e km, %.2e km/s\n", rows, worstR, worstV);
}

// Propagation keeps no state: the same time gives the same answer whatever came before,
// also for the resonant orbits whose integration runs from the epoch.
TEST(Sgp4Verification, AnswersDoNotDependOnEarlierCalls) {
    for (const VerificationCase& c : verificationCases()) {
        ElementSet e;
        std::string error;
        ASSERT_TRUE(parseElementSet("", c.line1, c.line2, e, error, false)) << error;
        const Propagator p(e);
        if (p.error() != Sgp4Error::None || c.rows.size() < 3) continue;
        const double t = c.rows[c.rows.size() / 2].minutes;
        StateVector fresh, after;
        p.propagate(t, fresh);
        p.propagate(c.rows.back().minutes, after);
        p.propagate(-t, after);
        p.propagate(t, after);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(fresh.r[i], after.r[i]) << c.catalog;
    }
}

}  // namespace
}  // namespace rp::orbit
