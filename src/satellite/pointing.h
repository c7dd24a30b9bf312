// Pointing the antenna through a pass: where the rotator goes and when a new position is worth
// sending. Like the tracker it keeps no clock and touches no socket: time comes in as seconds
// since the Unix epoch (the satellite clock), the rotator's reports come in as they are read,
// and the orders come out.
//
// The rules:
// - Before AOS (kWaitBeforeAosS) the antenna turns to the AOS azimuth at elevation 0 and
//   waits there.
// - The path for the whole pass is chosen with the first position sent for it (at the start of
//   the wait, or when the pass is already under way), from the rotator's limits and where it
//   stands: the azimuth kept continuous (beyond 360 or below 0 where the rotator turns so far,
//   the turn nearest the antenna where there are two), else
//   the elevation over 90 with the azimuth turned half round (a rotator whose elevation goes
//   to 180), else the plain 0-360 azimuth (the antenna then swings round once, and the plan
//   says so).
// - During the pass a new position goes out only when the one last sent is off the wanted one
//   by more than the threshold (or would be by the next look, a second on), and at most once a
//   second. The position sent leads: it is the one the satellite reaches when it has moved the
//   threshold away, so the error swings from the threshold ahead to the threshold behind.
// - After LOS the antenna parks when asked, and that is all.
#pragma once

#include <optional>
#include <string>

#include "orbit/orbit.h"
#include "satellite/tracker.h"

namespace rp::satellite {

// The rotator's range, as its daemon's \dump_state gives it.
struct RotatorLimits {
    double minAz = 0, maxAz = 360, minEl = 0, maxEl = 90;
};

// The limits of a \dump_state answer ("min_az=-180.000000" ... "done", Hamlib 4; the older
// form of four numbers after the protocol version line is read too); nothing where it holds no
// usable range.
std::optional<RotatorLimits> ParseDumpState(const std::string& text);

// How a pass is followed on a rotator.
struct PassPath {
    enum Kind {
        Plain,      // azimuth as the sky gives it, shifted by azShift (0, +360, -360) to stay continuous
        Flipped,    // azimuth turned half round, elevation 180 - el
        Swinging,   // neither fits: 0-360 and one swing round mid-pass
    } kind = Plain;
    double azShift = 0;
    double lo = 0, hi = 360;  // the rotator's azimuth through the pass runs within these
};

// The position a rotator is given: its own azimuth and elevation (beyond 360, over 90 as the
// path says).
struct RotatorPosition {
    double az = 0, el = 0;
};

// The path for the pass from `aos` to `los`, sampled every few seconds; `from`: where the
// antenna stands, if known, so that of two turns that fit the nearer is taken.
PassPath ChoosePath(const orbit::LookFunction& look, double aos, double los, const RotatorLimits& limits,
                    std::optional<RotatorPosition> from = std::nullopt);
// A look of the sky in the rotator's terms on that path, kept within its limits.
RotatorPosition Aim(const PassPath& path, const orbit::Look& look, const RotatorLimits& limits);
// The larger of the two axes' differences, in degrees.
double PointingError(const RotatorPosition& a, const RotatorPosition& b);

struct PointingSettings {
    double thresholdDeg = 5;      // a new position when the last one is this far off
    bool parkAfterLos = false;
    double waitBeforeAosS = 120;  // the antenna goes to the AOS azimuth this long before AOS
    double minIntervalS = 1;      // never two positions closer than this
    double maxLeadS = 30;         // the lead never reaches further ahead
};

// What the rotator is to be told now.
struct RotatorOrder {
    enum Kind { None, Point, Park } kind = None;
    RotatorPosition to;
};

class AntennaPointer {
public:
    explicit AntennaPointer(PointingSettings settings = {}) : settings_(settings) {}

    // The rotator's limits (from \dump_state): they choose the path of a pass nothing has been
    // sent for yet; a path in use stays.
    void setLimits(const RotatorLimits& limits);
    const RotatorLimits& limits() const { return limits_; }
    // The pass to follow; its path is chosen with its first order. `look` stays in use until
    // clear().
    void follow(const orbit::LookFunction& look, double aos, double los);
    void clear();
    bool hasPass() const { return static_cast<bool>(look_); }
    // The pass has ended (after LOS, parked if asked): a next one may be given.
    bool done(double now) const { return !look_ || (now > los_ && !parkDue_); }
    double aos() const { return aos_; }
    double los() const { return los_; }
    const PassPath& path() const { return path_; }

    // The rotator's position was read.
    void reported(const RotatorPosition& at) { reported_ = at; }
    const std::optional<RotatorPosition>& reportedPosition() const { return reported_; }
    // The rotator is new to us (connected again): what it was sent last is forgotten, so the
    // position goes out again.
    void forgetSent() { sent_.reset(); lastAt_ = -1e18; }

    // The position wanted at `now` (where the antenna should point), nothing outside the
    // pass's time and its wait.
    std::optional<RotatorPosition> wanted(double now) const;
    // One step at `now`.
    RotatorOrder tick(double now);
    // When the next tick is worth running.
    double nextTickAt() const { return nextTick_; }
    const std::optional<RotatorPosition>& lastSent() const { return sent_; }
    const PointingSettings& settings() const { return settings_; }

private:
    std::optional<RotatorPosition> at(double t) const;

    PointingSettings settings_;
    RotatorLimits limits_;
    orbit::LookFunction look_;
    double aos_ = 0, los_ = 0;
    PassPath path_;
    bool pathChosen_ = false;
    std::optional<RotatorPosition> sent_, reported_;
    double lastAt_ = -1e18;
    bool parkDue_ = false;
    double nextTick_ = 0;
};

}  // namespace rp::satellite
