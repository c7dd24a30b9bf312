// SGP4/SDP4 against the published verification output.
#include <gtest/gtest.h>

#include <algorithm>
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

// A propagator keeps the place of its resonance integration between calls; the answer at a
// time is still the one a fresh propagator gives, whatever was asked before.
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

// The exact state a propagator made for this call alone gives at `minutes`.
void expectFresh(const ElementSet& e, double minutes, const StateVector& got, Sgp4Error gotError,
                 const std::string& who) {
    StateVector want;
    const Sgp4Error wantError = Propagator(e).propagate(minutes, want);
    ASSERT_EQ(gotError, wantError) << who << " at minute " << minutes;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(got.r[i], want.r[i]) << who << " at minute " << minutes << " r" << i;
        ASSERT_EQ(got.v[i], want.v[i]) << who << " at minute " << minutes << " v" << i;
    }
}

// Callers at different times sharing one propagator, as the satellite page (now), its pass
// search (the hours ahead) and the rigctld server do, each get the answer of a fresh
// propagator to the bit: forward in small steps and across the 720-minute steps of the
// integration, back within a step and beyond it, to the epoch and before it, on whole steps,
// and a copy taken in the middle going its own way. Every resonant orbit of the published
// cases (12 h and 24 h) and each of the others.
TEST(Sgp4Verification, InterleavedCallersGetTheFreshAnswerToTheBit) {
    int resonant = 0;
    for (const VerificationCase& c : verificationCases()) {
        ElementSet e;
        std::string error;
        ASSERT_TRUE(parseElementSet("", c.line1, c.line2, e, error, false)) << error;
        const Propagator shared(e);
        if (shared.error() != Sgp4Error::None || !shared.deepSpace()) continue;
        const double period = shared.periodMinutes();
        if ((period > 1200 && period < 1800) || (period > 680 && period < 760 && e.eccentricity >= 0.5)) ++resonant;
        SCOPED_TRACE("catalog number " + std::to_string(c.catalog));

        const double far = std::max(c.rows.back().minutes, 4000.0);
        // Two callers: one stepping a second at a time from `far`, one looking ahead and
        // back, with the moments of the second woven between those of the first.
        const std::vector<double> ahead = {far + 1440.0, 720.0, 1440.0, 1439.5, -1.0 / 60,  0.0,   far * 2,
                                           -far,         -far - 721.0, -far + 3.0, 7 * 720.0, 7 * 720.0 - 1e-9,
                                           far / 2,      far + 720.0 * 3, 1.0};
        Propagator copy;
        for (size_t k = 0; k < ahead.size(); ++k) {
            for (int s = 0; s < 3; ++s) {
                const double now = far + (k * 3 + s) / 60.0 * 40;  // 40 s apart, across step boundaries
                StateVector sv;
                const Sgp4Error err = shared.propagate(now, sv);
                expectFresh(e, now, sv, err, "the stepping caller");
            }
            StateVector sv;
            const Sgp4Error err = shared.propagate(ahead[k], sv);
            expectFresh(e, ahead[k], sv, err, "the caller looking ahead");
            if (k == ahead.size() / 2) copy = shared;
        }
        for (const double t : {far / 3, far / 3 + 800.0, far / 4}) {
            StateVector sv;
            const Sgp4Error err = copy.propagate(t, sv);
            expectFresh(e, t, sv, err, "the copy");
        }
    }
    EXPECT_GE(resonant, 5);
}

}  // namespace
}  // namespace rp::orbit
