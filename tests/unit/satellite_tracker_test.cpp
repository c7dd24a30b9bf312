// The tracker with time passed in, over a pass of a made-up low orbit: AOS at t = 1000 s,
// closest approach at 1300 s, LOS at 1600 s, 7 km/s past the station at 500 km, so that the
// 70 cm downlink drifts by up to 142 Hz a second at closest approach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "satellite/tracker.h"

namespace rp::satellite {
namespace {

constexpr double kAos = 1000, kTca = 1300, kLos = 1600;

std::optional<orbit::Look> PassLook(double t) {
    orbit::Look l;
    const double x = t - kTca;
    const double v = 7.0, d = 500.0;
    l.rangeKm = std::sqrt(d * d + v * v * x * x);
    l.rangeRateKmS = v * v * x / l.rangeKm;
    // Up between AOS and LOS, highest at closest approach.
    l.elevationDeg = 70 * std::sin(M_PI * (t - kAos) / (kLos - kAos));
    if (t < kAos - 3000 || t > kLos + 3000) l.elevationDeg = -10;
    l.azimuthDeg = std::fmod(360 + x / 10, 360);
    return l;
}

Transponder Linear(bool inverting) {
    Transponder t;
    t.name = inverting ? "inverting" : "non-inverting";
    t.downLowHz = 435'800'000;
    t.downHighHz = 435'900'000;
    t.upLowHz = 145'900'000;
    t.upHighHz = 146'000'000;
    t.inverting = inverting;
    return t;
}

Transponder Fm() {
    Transponder t;
    t.name = "fm";
    t.downLowHz = t.downHighHz = 436'795'000;
    t.upLowHz = t.upHighHz = 145'880'000;
    t.fm = true;
    t.toneHz = 67.0;
    return t;
}

// The radio: what each band holds, taking each set when it lands.
struct Radio {
    std::optional<long long> holds[2];
    struct Landing {
        double at;
        int band;
        long long hz;
    };
    std::vector<Landing> coming;
    void land(double now) {
        for (auto it = coming.begin(); it != coming.end();) {
            if (it->at <= now) {
                holds[it->band] = it->hz;
                it = coming.erase(it);
            } else {
                ++it;
            }
        }
    }
};

// Runs the tracker from `from` to `to`, ticking every `step` s. The line carries one write at a
// time, each landing `latency` s after it goes; what the tracker hands over while the line is
// busy waits, and a newer value for the same band replaces it, as the program's writer does.
struct PassRun {
    Tracker tracker{PassLook};
    Radio radio;
    double lineFreeAt = 0;
    std::optional<long long> waiting[2];
    int writes = 0;
    std::vector<Event> events;
    std::vector<std::pair<double, Actions>> log;  // every tick that asked for something

    void go(double from, double to, double step, double latency,
            const std::function<void(double)>& each = nullptr) {
        for (double now = from; now <= to + 1e-9; now += step) {
            radio.land(now);
            if (each) each(now);
            const double landsAt = std::max(now, lineFreeAt) + latency;
            Actions a = tracker.tick(now, landsAt);
            for (Event e : a.events) events.push_back(e);
            for (int b = 0; b < 2; ++b) {
                if (a.hz[b]) waiting[b] = a.hz[b];
            }
            if ((waiting[0] || waiting[1]) && now >= lineFreeAt) {
                ++writes;
                lineFreeAt = now + latency;
                for (int b = 0; b < 2; ++b) {
                    if (waiting[b]) radio.coming.push_back({now + latency, b, *waiting[b]});
                    waiting[b].reset();
                }
            }
            if (a.any()) log.emplace_back(now, a);
        }
    }
};

// The exact values the bands should hold at t.
double ExactDown(const Tracker& tr, double t) {
    const View v = tr.view(t);
    return orbit::downlinkHeardHz(v.downSatHz + tr.transponder()->downOffsetHz, PassLook(t)->rangeRateKmS);
}
double ExactUp(const Tracker& tr, double t) { return orbit::uplinkToSendHz(tr.view(t).upSatHz, PassLook(t)->rangeRateKmS); }

// The threshold rule over the whole pass: the error a band holds stays within its threshold
// (plus what one tick of drift adds), swings both ways about zero rather than lagging, and a
// band is written only when it is off by more than half its threshold. Each band's threshold
// goes with its frequency: the 2 m uplink's is a third of the 70 cm downlink's, as its drift is.
struct ThresholdCase {
    const char* name;
    Transponder transponder;
    double threshold;  // on the downlink, 435.85 MHz (436.795 MHz FM)
    double latency;
    double maxError;  // the threshold, or half the drift between two writes on a slow line
    int maxWrites;    // over the 10 minutes of the pass
};
void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.name; }


class ThresholdRule : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(ThresholdRule, ErrorStaysInsideTheThresholdAboutZero) {
    const ThresholdCase& c = GetParam();
    PassRun run;
    run.tracker.settings().linePaceS = c.latency;
    run.tracker.choose(c.transponder);
    double worst[2] = {0, 0}, sum[2] = {0, 0};
    int samples = 0;
    run.go(kAos - 60, kLos - 1, 0.01, c.latency, [&](double now) {
        if (now < kAos - 55 || !run.radio.holds[0] || !run.radio.holds[1]) return;  // set-up landing
        const double e[2] = {static_cast<double>(*run.radio.holds[0]) - ExactUp(run.tracker, now),
                             static_cast<double>(*run.radio.holds[1]) - ExactDown(run.tracker, now)};
        for (int b = 0; b < 2; ++b) {
            worst[b] = std::max(worst[b], std::fabs(e[b]));
            sum[b] += e[b];
        }
        ++samples;
    });
    ASSERT_GT(samples, 1000);
    // The band's share of the downlink's threshold: its frequency's.
    const double share[2] = {run.tracker.threshold(kUplinkBand) / run.tracker.threshold(kDownlinkBand), 1};
    EXPECT_NEAR(share[0], c.transponder.upLowHz / c.transponder.downLowHz, 0.001);
    EXPECT_NEAR(run.tracker.threshold(kDownlinkBand), c.threshold, c.threshold * 0.005);
    for (int b = 0; b < 2; ++b) {
        SCOPED_TRACE(b == 0 ? "uplink" : "downlink");
        // One tick's drift (142 Hz/s * 10 ms) and the rounding to the hertz come on top.
        EXPECT_LE(worst[b], c.maxError * share[b] + 3.0);
        // Leading, not lagging: the mean error is a small part of the threshold.
        EXPECT_LT(std::fabs(sum[b] / samples), c.threshold * share[b] / 4);
    }
    EXPECT_LE(run.writes, c.maxWrites);
    EXPECT_GT(run.writes, c.maxWrites / 10);
    // Every frequency sent differs from the one before it on that band by more than half the
    // threshold (a band is never written for nothing).
    std::optional<long long> last[2];
    for (const auto& [at, a] : run.log) {
        for (int b = 0; b < 2; ++b) {
            if (!a.hz[b]) continue;
            if (last[b]) {
                EXPECT_GT(std::llabs(*a.hz[b] - *last[b]), c.threshold * share[b] / 2) << "at " << at << " band " << b;
            }
            last[b] = a.hz[b];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bands, ThresholdRule,
    // A write every 0.2 s at 142 Hz/s leaves 14 Hz either side at best.
    ::testing::Values(ThresholdCase{"ssb", Linear(true), 10, 0.05, 10, 4000},
                      // 4800 baud: a set and the information reply it brings take 87 ms.
                      ThresholdCase{"ssb_4800_baud", Linear(true), 10, 0.087, 10, 4000},
                      ThresholdCase{"ssb_slow_line", Linear(false), 10, 0.2, 15, 3000},
                      ThresholdCase{"fm", Fm(), 100, 0.05, 100, 400}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThresholdRule, TheThresholdIsAdjustable) {
    PassRun coarse, fine;
    coarse.tracker.settings().linearThresholdHz = 50;
    coarse.tracker.choose(Linear(true));
    fine.tracker.choose(Linear(true));
    coarse.go(kAos - 60, kLos, 0.01, 0.05);
    fine.go(kAos - 60, kLos, 0.01, 0.05);
    EXPECT_LT(coarse.writes * 3, fine.writes);
}

// Locked tuning: the downlink moves across the passband in the satellite's frame, the uplink
// follows, the other way on an inverting transponder; both stay inside their passbands.
struct TuneCase {
    const char* name;
    Transponder transponder;
    std::vector<double> steps;
    bool moves;
    double downHz;  // in the satellite's frame afterwards
    double upHz;
};
void PrintTo(const TuneCase& c, std::ostream* os) { *os << c.name; }


class LockedTuning : public ::testing::TestWithParam<TuneCase> {};

TEST_P(LockedTuning, UplinkFollowsTheDownlink) {
    const TuneCase& c = GetParam();
    Tracker tracker(PassLook);
    tracker.choose(c.transponder);
    bool moved = false;
    for (double s : c.steps) moved = tracker.tune(s) || moved;
    EXPECT_EQ(moved, c.moves);
    const View v = tracker.view(kTca);
    EXPECT_DOUBLE_EQ(v.downSatHz, c.downHz);
    EXPECT_DOUBLE_EQ(v.upSatHz, c.upHz);
}

INSTANTIATE_TEST_SUITE_P(
    Transponders, LockedTuning,
    ::testing::Values(
        // Chosen: the middle of the passband, 435.850 down, 145.950 up.
        TuneCase{"inverting_up", Linear(true), {100, 100}, true, 435'850'200, 145'949'800},
        TuneCase{"inverting_down", Linear(true), {-1000}, true, 435'849'000, 145'951'000},
        TuneCase{"non_inverting", Linear(false), {100, 100}, true, 435'850'200, 145'950'200},
        TuneCase{"inverting_top_edge", Linear(true), {60'000}, true, 435'900'000, 145'900'000},
        TuneCase{"non_inverting_bottom_edge", Linear(false), {-60'000, -100}, true, 435'800'000, 145'900'000},
        TuneCase{"fm_does_not_tune", Fm(), {100}, false, 436'795'000, 145'880'000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LockedTuning, BothBandsGetTheTunedFrequencyAtTheNextTick) {
    PassRun run;
    run.tracker.choose(Linear(true));
    run.go(kTca - 5, kTca, 0.01, 0.05);
    const long long down = *run.radio.holds[1], up = *run.radio.holds[0];
    ASSERT_TRUE(run.tracker.tune(500));
    const Actions a = run.tracker.tick(kTca + 0.01, kTca + 0.06);
    ASSERT_TRUE(a.hz[0] && a.hz[1]);
    // 500 Hz up, and the uplink 500 Hz down (inverting), give or take the threshold either side.
    EXPECT_NEAR(*a.hz[1] - down, 500, 25);
    EXPECT_NEAR(*a.hz[0] - up, -500, 25);
    EXPECT_NEAR(*a.hz[1], ExactDown(run.tracker, kTca + 0.06), 10);
    EXPECT_NEAR(*a.hz[0], ExactUp(run.tracker, kTca + 0.06), 10);
}

TEST(Calibration, ShiftsOnlyTheDownlinkAndIsSentAtOnce) {
    PassRun run;
    run.tracker.choose(Linear(true));
    run.go(kAos + 10, kAos + 20, 0.01, 0.05);
    const View before = run.tracker.view(kAos + 20);
    run.tracker.calibrate(10);
    run.tracker.calibrate(10);
    const Actions a = run.tracker.tick(kAos + 20.01, kAos + 20.06);
    ASSERT_TRUE(a.hz[1]);
    EXPECT_FALSE(a.hz[0]);
    EXPECT_NEAR(*a.hz[1], ExactDown(run.tracker, kAos + 20.06), 10);
    EXPECT_NEAR(ExactDown(run.tracker, kAos + 20) - orbit::downlinkHeardHz(before.downSatHz, PassLook(kAos + 20)->rangeRateKmS), 20, 0.01);
    EXPECT_DOUBLE_EQ(run.tracker.transponder()->downOffsetHz, 20);
    EXPECT_DOUBLE_EQ(run.tracker.view(kAos + 20).upSatHz, before.upSatHz);
}

// The radio's dial: a reported frequency that is none of those sent lately, once it has stayed
// a second, becomes the new position, and the other band moves to match; meanwhile the band is
// left alone. Reports of values sent earlier (the radio catching up) are not the dial.
struct DialCase {
    const char* name;
    Transponder transponder;
    Band band;         // the band whose dial turns
    double moveHz;     // how far
    double otherMove;  // how far the other band moves in the satellite's frame
};
void PrintTo(const DialCase& c, std::ostream* os) { *os << c.name; }


class DialFollowed : public ::testing::TestWithParam<DialCase> {};

TEST_P(DialFollowed, AfterItSettles) {
    const DialCase& c = GetParam();
    PassRun run;
    run.tracker.choose(c.transponder);
    const double t0 = kTca - 30;
    run.go(t0 - 10, t0, 0.01, 0.05);
    const View before = run.tracker.view(t0);
    const long long dialed = *run.radio.holds[c.band] + static_cast<long long>(c.moveHz);
    const Band other = c.band == kDownlinkBand ? kUplinkBand : kDownlinkBand;
    // The operator turns the dial: the radio reports it, 0.3 s later a little further.
    run.tracker.reported(c.band, dialed - 20, t0 + 0.01);
    run.tracker.reported(c.band, dialed, t0 + 0.3);
    int sentToDialedBand = 0;
    bool followed = false;
    double followedAt = 0;
    run.go(t0 + 0.01, t0 + 2, 0.01, 0.05);
    for (const auto& [at, a] : run.log) {
        if (at <= t0) continue;
        for (Event e : a.events) {
            if (e == Event::DialMoved) {
                followed = true;
                followedAt = at;
            }
        }
        if (a.hz[c.band] && !followed) ++sentToDialedBand;
    }
    EXPECT_EQ(sentToDialedBand, 0) << "the tracker fought the dial";
    ASSERT_TRUE(followed);
    EXPECT_NEAR(followedAt, t0 + 1.3, 0.02);
    // The new position is the dialed frequency in the satellite's frame at that moment.
    const View after = run.tracker.view(t0 + 2);
    const double rr = PassLook(followedAt)->rangeRateKmS;
    const double dialedSat = c.band == kDownlinkBand ? dialed / (1 - rr / 299792.458)
                                                     : dialed * (1 - rr / 299792.458);
    EXPECT_NEAR(c.band == kDownlinkBand ? after.downSatHz : after.upSatHz, dialedSat, 1);
    // The other band moved through the transponder: the dial's move, either way, or not at all.
    const double moved = c.band == kDownlinkBand ? after.downSatHz - before.downSatHz : after.upSatHz - before.upSatHz;
    const double otherMoved = c.band == kDownlinkBand ? after.upSatHz - before.upSatHz : after.downSatHz - before.downSatHz;
    EXPECT_NEAR(otherMoved, c.otherMove / c.moveHz * moved, 1e-3);
    EXPECT_NEAR(moved, c.moveHz, 200);  // the Doppler's drift over the second it settled
    // And the radio holds the other band there.
    ASSERT_TRUE(run.radio.holds[other]);
    const double exactOther = other == kDownlinkBand ? ExactDown(run.tracker, t0 + 2) : ExactUp(run.tracker, t0 + 2);
    EXPECT_NEAR(static_cast<double>(*run.radio.holds[other]), exactOther, c.transponder.fm ? 103 : 13);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, DialFollowed,
    ::testing::Values(DialCase{"downlink_inverting", Linear(true), kDownlinkBand, 2000, -2000},
                      DialCase{"downlink_non_inverting", Linear(false), kDownlinkBand, -1500, -1500},
                      DialCase{"uplink_inverting", Linear(true), kUplinkBand, 1000, -1000},
                      DialCase{"fm_downlink_alone", Fm(), kDownlinkBand, 1000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DialFollowed, TheRadioCatchingUpIsNotTheDial) {
    PassRun run;
    run.tracker.choose(Linear(true));
    // Each set's report comes late, after the next set has gone out: reports of old values.
    run.go(kTca - 20, kTca + 20, 0.01, 0.05, [&](double now) {
        static std::optional<long long> previous;
        if (run.radio.holds[1] && previous && *previous != *run.radio.holds[1])
            run.tracker.reported(kDownlinkBand, *previous, now);
        previous = run.radio.holds[1];
    });
    for (Event e : run.events) EXPECT_NE(e, Event::DialMoved);
}

// A step that was on its way when the operator turned the dial lands on top of the turn: the
// radio reports the dial, then the step. The dial still wins: it is followed after its second,
// the operator's value goes back to the radio Doppler-corrected, and the other band follows.
TEST(DialFollowed, AStepLandingOnTopOfTheTurnDoesNotUndoIt) {
    PassRun run;
    run.tracker.choose(Linear(true));
    const double t0 = kTca - 5;  // near closest approach, where the steps come fast
    // The radio reports what it holds, as it does of the band the controls follow.
    run.go(t0 - 10, t0, 0.01, 0.05, [&](double now) {
        if (run.radio.holds[1]) run.tracker.reported(kDownlinkBand, *run.radio.holds[1], now);
    });
    const View before = run.tracker.view(t0);
    const long long onTheWay = *before.held[1];  // the step sent last
    const long long dialed = *run.radio.holds[1] + 1000;
    EXPECT_TRUE(run.tracker.reported(kDownlinkBand, dialed, t0 + 0.01)) << "the operator's";
    run.radio.holds[1] = onTheWay;  // the step lands
    EXPECT_TRUE(run.tracker.reported(kDownlinkBand, onTheWay, t0 + 0.04)) << "still the operator's";
    bool followed = false;
    run.go(t0 + 0.05, t0 + 2, 0.01, 0.05, [&](double now) {
        run.tracker.reported(kDownlinkBand, *run.radio.holds[1], now);
        for (Event e : run.events) followed = followed || e == Event::DialMoved;
    });
    ASSERT_TRUE(followed);
    const View after = run.tracker.view(t0 + 2);
    EXPECT_NEAR(after.downSatHz - before.downSatHz, 1000, 200);  // the drift over the settling
    EXPECT_NEAR(after.upSatHz - before.upSatHz, -(after.downSatHz - before.downSatHz), 1e-3);
    EXPECT_NEAR(static_cast<double>(*run.radio.holds[1]), ExactDown(run.tracker, t0 + 2), 13);
    EXPECT_NEAR(static_cast<double>(*run.radio.holds[0]), ExactUp(run.tracker, t0 + 2), 13);
}

// Before the radio has shown a value of the tracker's (the set-up still on its way), a report
// of another value is no reason to hold back what waits for the line.
TEST(DialFollowed, BeforeTheSetUpLandsTheOldFrequencyIsNotTheOperators) {
    PassRun run;
    run.tracker.choose(Linear(true));
    run.go(kTca - 1, kTca - 1, 0.01, 0.05);
    EXPECT_FALSE(run.tracker.reported(kDownlinkBand, 144'390'000, kTca - 0.99));
    EXPECT_FALSE(run.tracker.reported(kDownlinkBand, *run.tracker.view(kTca).held[1], kTca - 0.9));
    EXPECT_TRUE(run.tracker.reported(kDownlinkBand, 435'000'000, kTca - 0.8));
}

// One propagation per moment: each tick looks at every moment it needs once, for both bands.
TEST(ThresholdRule, EachMomentIsPropagatedOncePerTick) {
    std::vector<double> asked;
    Tracker tracker([&](double t) {
        asked.push_back(t);
        return PassLook(t);
    });
    tracker.choose(Linear(true));
    for (double now = kTca - 30; now < kTca + 30; now += 0.01) {
        asked.clear();
        const Actions a = tracker.tick(now, now + 0.05);
        std::vector<double> distinct = asked;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        ASSERT_EQ(asked.size(), distinct.size()) << "at " << now << (a.hz[0] && a.hz[1] ? ", both bands sent" : "");
    }
}

// AOS and LOS: the set-up comes a minute before AOS (at once when chosen later, during the
// pass); AOS and LOS are announced at the first tick past them; after LOS nothing is sent.
struct EdgeCase {
    const char* name;
    double chosenAt;
    double setUpAt;  // -1: none within the run
    bool aos;        // an AOS is announced
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }


class PassEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(PassEdges, SetUpAosLos) {
    const EdgeCase& c = GetParam();
    PassRun run;
    run.tracker.choose(Linear(true));
    run.go(c.chosenAt, kLos + 120, 0.25, 0.05);
    double setUp = -1, aos = -1, los = -1, lastSend = -1;
    for (const auto& [at, a] : run.log) {
        if (a.setUp && setUp < 0) setUp = at;
        if (a.hz[0] || a.hz[1]) lastSend = at;
        for (Event e : a.events) {
            if (e == Event::Aos) aos = at;
            if (e == Event::Los) los = at;
        }
    }
    EXPECT_NEAR(setUp, c.setUpAt, 1.0);
    if (c.aos) {
        EXPECT_GE(aos, kAos);
        EXPECT_LE(aos, kAos + 0.25);
    } else {
        EXPECT_LT(aos, 0);
    }
    if (c.setUpAt < 0) {
        EXPECT_LT(lastSend, 0);
        return;
    }
    EXPECT_GE(los, kLos);
    EXPECT_LE(los, kLos + 0.25);
    EXPECT_LE(lastSend, los);
    EXPECT_FALSE(run.tracker.tracking());
    EXPECT_TRUE(run.tracker.chosen());  // the next pass is worked again
}

INSTANTIATE_TEST_SUITE_P(Times, PassEdges,
                         ::testing::Values(EdgeCase{"long_before", kAos - 600, kAos - 60, true},
                                           EdgeCase{"within_the_minute", kAos - 20, kAos - 20, true},
                                           EdgeCase{"during_the_pass", kTca, kTca, false},
                                           EdgeCase{"after_los", kLos + 10, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PassEdges, ALostOrbitStopsTracking) {
    bool decayed = false;
    Tracker tracker([&](double t) { return decayed ? std::nullopt : PassLook(t); });
    tracker.choose(Fm());
    EXPECT_TRUE(tracker.tick(kTca, kTca + 0.05).setUp);
    decayed = true;
    const Actions a = tracker.tick(kTca + 1, kTca + 1.05);
    ASSERT_EQ(a.events.size(), 1u);
    EXPECT_EQ(a.events[0], Event::Lost);
    EXPECT_FALSE(tracker.tracking());
    EXPECT_FALSE(a.hz[0] || a.hz[1]);
}

TEST(Modes, UsualPairings) {
    Transponder cw = Linear(true);
    cw.cw = true;
    EXPECT_EQ(UplinkMode(Linear(true)), kLsb);
    EXPECT_EQ(DownlinkMode(Linear(true)), kUsb);
    EXPECT_EQ(UplinkMode(Linear(false)), kUsb);
    EXPECT_EQ(DownlinkMode(Linear(false)), kUsb);
    EXPECT_EQ(UplinkMode(cw), kCw);
    EXPECT_EQ(DownlinkMode(cw), kCw);
    EXPECT_EQ(UplinkMode(Fm()), kFm);
    EXPECT_EQ(DownlinkMode(Fm()), kFm);
}

}  // namespace
}  // namespace rp::satellite
