// The antenna's pointing with time passed in, over made-up passes: AOS at t = 1000 s, LOS at
// 1600 s, highest at 1300 s. One crosses north (azimuth 300 through 0 to 60), one stays in the
// south-east (100 to 200).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "satellite/entries.h"
#include "satellite/pointing.h"
#include "satellite/rotctld_link.h"
#include "satellite/service.h"

namespace rp::satellite {
namespace {

// Made-up look functions stand in for the orbit and time is an argument, so the tests need no
// clock, daemon or antenna. The pass functions go straight to ChoosePath and Aim, or through
// RunPass into an AntennaPointer, whose orders are recorded with their times. The other tests are
// tables that compare what the daemon's text, a list of passes or a command-line string is read as
// with the expected result. The pointer keeps state between ticks, so the order of follow,
// setLimits, forgetSent and tick matters there.
constexpr double kAos = 1000, kLos = 1600;

// Azimuth runs evenly from fromAz to toAz while elevation follows half a sine wave. Pass(300, 420)
// at t = 1300 has f = 0.5, so the azimuth is 360 + 720 = 1080, which comes out as 0, at elevation
// 60. The lambda copies the arguments, so it outlives the call.
orbit::LookFunction Pass(double fromAz, double toAz, double maxEl = 60) {
    return [=](double t) -> std::optional<orbit::Look> {
        orbit::Look l;
        const double f = (t - kAos) / (kLos - kAos);
        // fmod keeps the sign of its dividend, hence the added 720: at t = 0 the pass from 100 to
        // 200 works out at -66.7, and becomes 293.3.
        l.azimuthDeg = std::fmod(fromAz + (toAz - fromAz) * f + 720, 360);
        // Below the horizon only within 600 s before AOS and after LOS. The sine then comes round
        // again: at t = 0 it gives about 52 degrees, so a run from 0 also shows that the pointer
        // goes by the pass times it was given.
        l.elevationDeg = maxEl * std::sin(M_PI * f);
        return l;
    };
}

// The end is 420, not 60, so that the azimuth rises through north; from 300 to 60 it would fall
// through south.
const orbit::LookFunction kNorth = Pass(300, 420);
const orbit::LookFunction kSouth = Pass(100, 200);

TEST(RotatorLimits, ReadFromTheDaemonsDumpState) {
    struct Case {
        const char* text;
        std::optional<RotatorLimits> limits;
    };
    const Case cases[] = {
        // Hamlib 4.5 and 4.7 (rotctld -m 1), and one with its limits set.
        {"1\n1\nmin_az=-180.000000\nmax_az=450.000000\nmin_el=0.000000\nmax_el=90.000000\nsouth_zero=0\n"
         "rot_type=AzEl\ndone\n",
         RotatorLimits{-180, 450, 0, 90}},
        {"1\n1\nmin_az=0.000000\nmax_az=360.000000\nmin_el=0.000000\nmax_el=180.000000\ndone\n",
         RotatorLimits{0, 360, 0, 180}},
        // The older answer: protocol 0, four numbers.
        {"0\n0.000000\n360.000000\n0.000000\n90.000000\n", RotatorLimits{0, 360, 0, 90}},
        {"RPRT -1\n", std::nullopt},
        {"1\n1\nmin_az=abc\ndone\n", std::nullopt},
        {"1\n1\nmin_az=360\nmax_az=0\ndone\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = ParseDumpState(c.text);
        // Stops here on a mismatch, as the comparisons below dereference both sides. Rows without
        // limits end at the next line.
        ASSERT_EQ(got.has_value(), c.limits.has_value()) << c.text;
        if (!got) continue;
        EXPECT_EQ(got->minAz, c.limits->minAz) << c.text;
        EXPECT_EQ(got->maxAz, c.limits->maxAz) << c.text;
        EXPECT_EQ(got->minEl, c.limits->minEl) << c.text;
        EXPECT_EQ(got->maxEl, c.limits->maxEl) << c.text;
    }
}

// The daemon's answers as rotctld -m 1 (Hamlib 4.5.4 and 4.7.2) gives them, line by line.
TEST(RotctldAnswers, EachRequestsAnswerIsReadToItsEnd) {
    using R = RotctldRequest;
    // Each row hands over all the lines received so far, not just the newest. A refusal such as
    // RPRT -11 is still Done, because the answer is complete; the code tells that it failed. A
    // code of 0 also comes with More and Broken, so it means success only together with Done.
    struct Case {
        R request;
        std::vector<std::string> lines;
        RotctldAnswer::Kind kind;  // after the last line
        int code;
        std::optional<RotatorPosition> position;
    };
    const Case cases[] = {
        {R::Position, {"2.40"}, RotctldAnswer::More, 0, std::nullopt},
        {R::Position, {"2.40", "7.21"}, RotctldAnswer::Done, 0, RotatorPosition{2.40, 7.21}},
        {R::Position, {"-6.40", "39.90"}, RotctldAnswer::Done, 0, RotatorPosition{-6.4, 39.9}},
        {R::Position, {"RPRT -11"}, RotctldAnswer::Done, -11, std::nullopt},
        {R::Position, {"Azimuth: 2.4", "x"}, RotctldAnswer::Broken, 0, std::nullopt},
        {R::Point, {"RPRT 0"}, RotctldAnswer::Done, 0, std::nullopt},
        {R::Point, {"RPRT -1"}, RotctldAnswer::Done, -1, std::nullopt},    // 4.5: out of range
        {R::Point, {"RPRT -21"}, RotctldAnswer::Done, -21, std::nullopt},  // 4.7: the same
        {R::Park, {"Dummy rotator"}, RotctldAnswer::Broken, 0, std::nullopt},
        {R::DumpState, {"1", "1", "min_az=0.000000"}, RotctldAnswer::More, 0, std::nullopt},
        {R::DumpState, {"1", "1", "min_az=0.000000", "max_az=360.000000", "done"}, RotctldAnswer::Done, 0, std::nullopt},
        {R::DumpState, {"RPRT -4"}, RotctldAnswer::Done, -4, std::nullopt},
        {R::None, {"RPRT 0"}, RotctldAnswer::Broken, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const RotctldAnswer a = ReadRotctldAnswer(c.request, c.lines);
        const std::string what = c.lines.back();
        EXPECT_EQ(a.kind, c.kind) << what;
        EXPECT_EQ(a.code, c.code) << what;
        // Must hold before the position is dereferenced below.
        ASSERT_EQ(a.position.has_value(), c.position.has_value()) << what;
        if (c.position) {
            EXPECT_DOUBLE_EQ(a.position->az, c.position->az);
            EXPECT_DOUBLE_EQ(a.position->el, c.position->el);
        }
    }
    // The table doesn't compare limits, so a complete dump is checked for them here.
    const RotctldAnswer limits = ReadRotctldAnswer(R::DumpState, {"1", "1", "min_az=0", "max_az=360", "min_el=0", "max_el=180", "done"});
    ASSERT_TRUE(limits.limits);
    EXPECT_EQ(limits.limits->maxEl, 180);
}

TEST(RotatorPath, ANorthCrossingNeverSwingsThroughSouthWhereTheRotatorCanAvoidIt) {
    struct Case {
        const char* what;
        orbit::LookFunction look;
        RotatorLimits limits;
        PassPath::Kind kind;
        // In the rotator's own degrees, not brought back to 0 to 360: with limits of -180 to 360
        // the pass from 300 to 420 doesn't fit, and one turn less makes it -60 to 60.
        double firstAz, lastAz;  // where the antenna is at AOS and at LOS
        double topEl;            // its elevation at the middle
    };
    // Flipped means the azimuth turned by 180 and the elevation taken over the top: 300 becomes
    // 120, 60 at LOS becomes 240, and the 60 degrees at the middle become 180 - 60 = 120.
    const Case cases[] = {
        {"beyond 360 (-180..450)", kNorth, {-180, 450, 0, 90}, PassPath::Plain, 300, 420, 60},
        {"below 0 (-180..360)", kNorth, {-180, 360, 0, 90}, PassPath::Plain, -60, 60, 60},
        {"elevation to 180", kNorth, {0, 360, 0, 180}, PassPath::Flipped, 120, 240, 120},
        {"0-360 and 0-90: one swing", kNorth, {0, 360, 0, 90}, PassPath::Swinging, 300, 60, 60},
        {"south on 0-360", kSouth, {0, 360, 0, 90}, PassPath::Plain, 100, 200, 60},
        {"south on 0-360, 0-180", kSouth, {0, 360, 0, 180}, PassPath::Plain, 100, 200, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PassPath path = ChoosePath(c.look, kAos, kLos, c.limits);
        EXPECT_EQ(path.kind, c.kind);
        const auto aim = [&](double t) { return Aim(path, *c.look(t), c.limits); };
        EXPECT_NEAR(aim(kAos).az, c.firstAz, 0.01);
        EXPECT_NEAR(aim(kLos).az, c.lastAz, 0.01);
        EXPECT_NEAR(aim((kAos + kLos) / 2).el, c.topEl, 0.01);
        // Second by second the antenna moves a little, never round; on the swinging path once.
        int swings = 0;
        for (double t = kAos + 1; t <= kLos; ++t) {
            const RotatorPosition a = aim(t - 1), b = aim(t);
            EXPECT_GE(b.az, c.limits.minAz);
            EXPECT_LE(b.az, c.limits.maxAz);
            EXPECT_GE(b.el, c.limits.minEl);
            EXPECT_LE(b.el, c.limits.maxEl);
            // In a second the azimuth moves 0.2 degrees and the elevation at most about 0.3, far
            // below 10. On the swinging path the step from 359.8 to 0 at t = 1300 has to count as
            // a long way round, though the two directions are almost the same.
            swings += PointingError(a, b) > 10;
        }
        EXPECT_EQ(swings, c.kind == PassPath::Swinging ? 1 : 0);
    }
}

// A rotator that reaches every position it is sent at once.
struct PassRun {
    std::vector<std::pair<double, RotatorOrder>> orders;
    double largestError = 0;  // between the position sent and the one wanted, during the pass
};

// Steps time by 0.1 s but ticks only when the pointer says it is due, so the pace of the orders is
// the pointer's own. The limits go in before the first tick, since the first order fixes the path.
PassRun RunPass(const orbit::LookFunction& look, PointingSettings s, RotatorLimits limits, double from, double to) {
    AntennaPointer p(s);
    p.setLimits(limits);
    p.follow(look, kAos, kLos);
    PassRun r;
    std::optional<RotatorPosition> at;
    for (double t = from; t <= to; t += 0.1) {
        if (t >= p.nextTickAt()) {
            const RotatorOrder o = p.tick(t);
            if (o.kind != RotatorOrder::None) r.orders.push_back({t, o});
            if (o.kind == RotatorOrder::Point) at = o.to;
        }
        // Taken after the tick, so an order given in this step already counts as reached. Before
        // the first Point there is no position to measure from.
        if (at && t >= kAos && t <= kLos) r.largestError = std::max(r.largestError, PointingError(*at, *p.wanted(t)));
    }
    return r;
}

TEST(AntennaPointer, WaitsAtTheAosAzimuthThenFollowsWithinTheThresholdAtMostOnceASecond) {
    PointingSettings s;
    s.thresholdDeg = 5;
    const PassRun r = RunPass(kSouth, s, {0, 360, 0, 90}, 0, 1700);
    ASSERT_FALSE(r.orders.empty());
    // Nothing until two minutes before AOS; then the AOS azimuth at the horizon, and nothing
    // more until the satellite rises.
    EXPECT_NEAR(r.orders[0].first, kAos - 120, 0.11);
    EXPECT_EQ(r.orders[0].second.kind, RotatorOrder::Point);
    EXPECT_NEAR(r.orders[0].second.to.az, 100, 0.01);
    EXPECT_EQ(r.orders[0].second.to.el, 0);
    EXPECT_GE(r.orders[1].first, kAos);
    for (size_t i = 1; i < r.orders.size(); ++i) {
        // The margin allows for the rounding that builds up in adding 0.1 again and again.
        EXPECT_GE(r.orders[i].first - r.orders[i - 1].first, 1 - 1e-9) << i;
        EXPECT_EQ(r.orders[i].second.kind, RotatorOrder::Point);
    }
    // The error never passes the threshold; the lead lets it swing to either side, so the
    // positions are about twice the threshold apart: 60 degrees up and down, 100 across, some
    // 15 to 30 positions, not 600.
    EXPECT_LE(r.largestError, s.thresholdDeg);
    // A smaller error would mean that positions are sent more often than the threshold calls for.
    EXPECT_GT(r.largestError, s.thresholdDeg / 2);
    EXPECT_GT(r.orders.size(), 12u);
    EXPECT_LT(r.orders.size(), 40u);
    // After LOS nothing, unless parking is asked for: then one park.
    EXPECT_LE(r.orders.back().first, kLos);
    s.parkAfterLos = true;
    const PassRun parked = RunPass(kSouth, s, {0, 360, 0, 90}, 0, 1700);
    EXPECT_EQ(parked.orders.back().second.kind, RotatorOrder::Park);
    EXPECT_GT(parked.orders.back().first, kLos);
    // With the last order a park and the one before it a position, there is no second park at the
    // end.
    EXPECT_EQ(parked.orders[parked.orders.size() - 2].second.kind, RotatorOrder::Point);
}

TEST(AntennaPointer, AConnectionMadeAgainGetsThePositionAtOnce) {
    AntennaPointer p;
    p.follow(kSouth, kAos, kLos);
    EXPECT_EQ(p.tick(1200).kind, RotatorOrder::Point);
    EXPECT_EQ(p.tick(1201).kind, RotatorOrder::None);  // not moved the threshold yet
    // The same moment gave None just above, so the order that follows comes from forgetting alone.
    p.forgetSent();
    const RotatorOrder o = p.tick(1201);
    EXPECT_EQ(o.kind, RotatorOrder::Point);
    // At 1201 the satellite is at 100 + 100 * 201 / 600 = 133.5 degrees; the order may lead it,
    // hence the tolerance.
    EXPECT_NEAR(o.to.az, Pass(100, 200)(1201)->azimuthDeg, 5);
    // The path is chosen with the first order, by the limits known then; it stays after.
    AntennaPointer q;
    q.follow(kNorth, kAos, kLos);
    q.setLimits({0, 360, 0, 180});
    EXPECT_EQ(q.tick(kAos - 100).kind, RotatorOrder::Point);
    EXPECT_EQ(q.path().kind, PassPath::Flipped);
    // Under these limits a fresh choice would be Swinging. Keeping Flipped spares the antenna a
    // change to the opposite azimuth in the middle of the pass.
    q.setLimits({0, 360, 0, 90});
    q.forgetSent();
    EXPECT_EQ(q.tick(kAos + 10).kind, RotatorOrder::Point);
    EXPECT_EQ(q.path().kind, PassPath::Flipped);
    // Of two turns that fit, the one nearer the antenna.
    const RotatorLimits wide{-180, 450, 0, 90};
    // Both 300 to 420 and -60 to 60 fit these limits. With no antenna position the unshifted turn
    // is taken. From 300 that turn starts where the antenna is; from 0 it starts 300 away and the
    // other only 60, so the shift is -360.
    EXPECT_EQ(ChoosePath(kNorth, kAos, kLos, wide).azShift, 0);
    EXPECT_EQ(ChoosePath(kNorth, kAos, kLos, wide, RotatorPosition{300, 0}).azShift, 0);
    EXPECT_EQ(ChoosePath(kNorth, kAos, kLos, wide, RotatorPosition{0, 0}).azShift, -360);
    EXPECT_NEAR(Aim(ChoosePath(kNorth, kAos, kLos, wide, RotatorPosition{0, 0}), *kNorth(kLos), wide).az, 60, 0.01);
}

TEST(UnattendedPasses, TheFirstToRiseOrTheHigherWhereTwoOverlap) {
    const auto found = [](double aos, double los, double max) {
        PassSummary p;
        p.kind = PassSummary::Found;
        p.aos = aos;
        p.los = los;
        p.maxElevationDeg = max;
        return p;
    };
    struct Case {
        const char* what;
        std::vector<PassSummary> passes;
        // An index into passes as given, with those not found still counted, or -1 for none.
        int chosen;
    };
    // Passes overlap only if one rises strictly before the other sets: 1500 against 1600 does, and
    // 1600 against 1600 doesn't. Elevation decides only between overlapping passes, so in the
    // first row the lower pass wins by rising first.
    const Case cases[] = {
        {"one after the other", {found(2000, 2600, 60), found(1000, 1600, 10)}, 1},
        {"overlapping, the later higher", {found(1000, 1600, 10), found(1500, 2100, 50)}, 1},
        {"overlapping, the first higher", {found(1000, 1600, 50), found(1500, 2100, 10)}, 0},
        {"touching is not overlapping", {found(1000, 1600, 10), found(1600, 2100, 50)}, 0},
        {"none found", {PassSummary{}, PassSummary{PassSummary::NeverRises}}, -1},
        {"one found", {PassSummary{}, found(1000, 1600, 10)}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(NextPass(c.passes), c.chosen) << c.what;
}

TEST(UnattendedPasses, TheSatellitesAndTranspondersNamedOnTheCommandLine) {
    std::vector<SatelliteEntry> entries(3);
    entries[0].name = "FO-29";
    entries[0].transponders.resize(1);
    entries[1].name = "AO-7";
    entries[1].transponders.resize(2);
    // One name begins with the other, so "beacon" has to match the whole name and not stop at "B".
    entries[1].transponders[0].name = "B";
    entries[1].transponders[1].name = "BEACON";
    entries[2].name = "ISS";  // nothing the radio can tune
    struct Case {
        const char* text;
        // Satellite index and transponder index, both from 0, in the order typed. The text counts
        // transponders from 1, so AO-7:2 is {1, 1} and AO-7:0 is refused.
        std::vector<std::pair<int, int>> chosen;
        // Part of the expected message; empty where the text should be accepted.
        const char* error;
    };
    const Case cases[] = {
        {"FO-29", {{0, 0}}, ""},
        {"fo-29, AO-7:2", {{0, 0}, {1, 1}}, ""},
        {"AO-7:beacon,FO-29:1", {{1, 1}, {0, 0}}, ""},
        {"AO-7:3", {}, "AO-7 has no transponder '3' (it has 2, from 1)"},
        {"AO-7:0", {}, "AO-7 has no transponder '0'"},
        {"AO-7:U", {}, "AO-7 has no transponder 'U'"},
        {"SO-50", {}, "no satellite 'SO-50'"},
        {"FO-29,,AO-7", {}, "an empty satellite name"},
        {"ISS", {}, "ISS has no transponder in the radio's bands"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto got = ChooseTracked(c.text, entries, error);
        if (*c.error) {
            EXPECT_FALSE(got) << c.text;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        } else {
            ASSERT_TRUE(got) << c.text << ": " << error;
            EXPECT_EQ(*got, c.chosen) << c.text;
        }
    }
}

}  // namespace
}  // namespace rp::satellite
