/*
 * Plans the rotator's way through a pass and decides when a new position goes out. ChoosePath()
 * samples the pass once and settles on an azimuth window, and Aim() then turns a look into a
 * rotator position by that window. AntennaPointer carries the state between calls: follow() sets
 * the pass, and tick() fixes the path, compares the position last sent with the one wanted and
 * returns an order. Limits and the reported position count for the path as they stand when tick()
 * chooses it.
 */
#include "satellite/pointing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace rp::satellite {

namespace {

constexpr double kSampleS = 5;  // the pass's azimuth is looked at this often to choose its path

// The whole text must be one finite number: "12x", "inf" and "nan" are refused. Empty text is
// refused first, since strtod would stop at its start, which is also its end. `out` may be changed
// even when false is returned.
bool Number(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

}  // namespace

// Reads "key=value" lines and skips unknown keys and unreadable values; a limit not named keeps
// its default from RotatorLimits.
std::optional<RotatorLimits> ParseDumpState(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // A carriage return left on the line would make Number() refuse its value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    RotatorLimits l;
    int found = 0;
    for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        double v = 0;
        if (!Number(line.substr(eq + 1), v)) continue;
        double* field = key == "min_az" ? &l.minAz : key == "max_az" ? &l.maxAz : key == "min_el" ? &l.minEl
                      : key == "max_el" ? &l.maxEl : nullptr;
        if (field) {
            *field = v;
            ++found;
        }
    }
    // The older answer: the protocol version "0", then the four numbers.
    if (found == 0 && lines.size() >= 5 && lines[0] == "0") {
        // The order is lowest and highest azimuth, then lowest and highest elevation. Here one
        // unreadable number refuses the whole answer, since position alone tells what each number
        // means.
        double v[4];
        for (int i = 0; i < 4; ++i) {
            if (!Number(lines[static_cast<size_t>(i) + 1], v[i])) return std::nullopt;
        }
        l = {v[0], v[1], v[2], v[3]};
        found = 4;
    }
    // Both ranges must have a width: Aim() hands them to std::clamp, which is undefined when the
    // lower bound exceeds the upper.
    if (found == 0 || !(l.maxAz > l.minAz) || !(l.maxEl > l.minEl)) return std::nullopt;
    return l;
}

PassPath ChoosePath(const orbit::LookFunction& look, double aos, double los, const RotatorLimits& limits,
                    std::optional<RotatorPosition> from) {
    // The azimuth through the pass, kept continuous from AOS.
    double lo = 0, hi = 0, unwrapped = 0, previous = 0, start = 0;
    bool first = true;
    // The step is cut at `los`, so the last sample falls exactly on the end of the pass before the
    // loop breaks.
    for (double t = aos;; t = std::min(t + kSampleS, los)) {
        if (const auto l = look(t)) {
            if (first) {
                unwrapped = previous = start = l->azimuthDeg;
                lo = hi = unwrapped;
                first = false;
            } else {
                double step = l->azimuthDeg - previous;
                // Takes the shorter way round: from 350 to 10 the raw step is -340, which becomes
                // +20, so the unwrapped azimuth runs on to 370. A moment without a look is skipped
                // and the next step counts from the last good one.
                step -= 360 * std::round(step / 360);
                unwrapped += step;
                previous = l->azimuthDeg;
                lo = std::min(lo, unwrapped);
                hi = std::max(hi, unwrapped);
            }
        }
        if (t >= los) break;
    }
    PassPath path;
    // No look in the whole pass: the default path, plain within 0-360, is returned.
    if (first) return path;
    // The turns of the azimuth that keep the pass within the limits; of several, the one whose
    // AOS is nearest the antenna (none known: the plain one).
    const auto fits = [&](double low, double high, double first, double& shift) {
        bool any = false;
        // The unshifted turn comes first, so it wins when the antenna's position is unknown. With
        // limits -180 to 450, a pass from 350 to 370 fits unshifted and at -360; an antenna at 0
        // takes -360, as -10 is nearer than 350.
        for (double s : {0.0, -360.0, 360.0, -720.0, 720.0}) {
            if (low + s < limits.minAz - 1e-9 || high + s > limits.maxAz + 1e-9) continue;
            if (!any || (from && std::fabs(first + s - from->az) < std::fabs(first + shift - from->az) - 1e-9))
                shift = s;
            any = true;
        }
        return any;
    };
    double shift = 0;
    if (fits(lo, hi, start, shift)) {
        path.kind = PassPath::Plain;
    } else if (limits.maxEl >= 180 - 1e-9 && fits(lo + 180, hi + 180, start + 180, shift)) {
        // With azimuth limits 0 to 360, a pass from 350 to 370 fits no plain turn. Half round it
        // is 530 to 550, and shifted by -360 it runs from 170 to 190 without a swing.
        path.kind = PassPath::Flipped;
        lo += 180;
        hi += 180;
    } else {
        path.kind = PassPath::Swinging;
        path.lo = std::max(0.0, limits.minAz);
        path.hi = std::min(360.0, limits.maxAz);
        return path;
    }
    path.azShift = shift;
    path.lo = lo + shift;
    path.hi = hi + shift;
    return path;
}

// Uses the path's window, not azShift, to find the turn. Elevation is held to 0-90 before it is
// flipped, so a look below the horizon gives 0, or 180 on a flipped path.
RotatorPosition Aim(const PassPath& path, const orbit::Look& look, const RotatorLimits& limits) {
    const double el = std::clamp(look.elevationDeg, 0.0, 90.0);
    RotatorPosition p;
    double az = look.azimuthDeg + (path.kind == PassPath::Flipped ? 180 : 0);
    p.el = path.kind == PassPath::Flipped ? 180 - el : el;
    // The turn of the azimuth nearest the pass's window.
    double best = az, bestDistance = 1e18;
    for (int k = -3; k <= 3; ++k) {
        const double candidate = az + 360.0 * k;
        // The distance is zero inside the window: for a window of 350 to 370 and a look at 5, the
        // candidate 5 is 345 away and 365 is inside, so 365 wins.
        const double distance = candidate < path.lo ? path.lo - candidate : candidate > path.hi ? candidate - path.hi : 0;
        if (distance < bestDistance - 1e-9) {
            best = candidate;
            bestDistance = distance;
        }
    }
    p.az = std::clamp(best, limits.minAz, limits.maxAz);
    p.el = std::clamp(p.el, limits.minEl, limits.maxEl);
    return p;
}

// Azimuths are compared as rotator positions, not as directions: 10 and 370 differ by 360, since
// the rotator must make a full turn between them.
double PointingError(const RotatorPosition& a, const RotatorPosition& b) {
    return std::max(std::fabs(a.az - b.az), std::fabs(a.el - b.el));
}

// lastAt_ and reported_ are kept on purpose: the least interval also holds across passes, and the
// antenna's position helps to choose the new path.
void AntennaPointer::follow(const orbit::LookFunction& look, double aos, double los) {
    look_ = look;
    aos_ = aos;
    los_ = los;
    pathChosen_ = false;
    sent_.reset();
    parkDue_ = settings_.parkAfterLos;
    nextTick_ = 0;
}

void AntennaPointer::setLimits(const RotatorLimits& limits) {
    limits_ = limits;
    // With nothing sent yet, the next tick() chooses the path again under the new limits.
    // Otherwise the path stays, though Aim() already clamps to the new limits.
    if (!sent_) pathChosen_ = false;
}

void AntennaPointer::clear() {
    look_ = nullptr;
    parkDue_ = false;
}

// Needs look_ to be set; the callers here check that first.
std::optional<RotatorPosition> AntennaPointer::at(double t) const {
    const auto l = look_(t);
    if (!l) return std::nullopt;
    return Aim(path_, *l, limits_);
}

std::optional<RotatorPosition> AntennaPointer::wanted(double now) const {
    if (!look_ || now > los_ || now < aos_ - settings_.waitBeforeAosS) return std::nullopt;
    if (now >= aos_) return at(now);
    // Waiting: the AOS azimuth, at the horizon.
    const auto l = look_(aos_);
    if (!l) return std::nullopt;
    orbit::Look horizon = *l;
    // The wait is at the horizon whatever elevation the look at AOS gives; on a flipped path Aim()
    // makes this 180.
    horizon.elevationDeg = 0;
    return Aim(path_, horizon, limits_);
}

RotatorOrder AntennaPointer::tick(double now) {
    RotatorOrder order;
    nextTick_ = now + settings_.minIntervalS;
    if (!look_) return order;
    // The interval counts from the last order, not the last call, so calling early costs nothing
    // and just gives back the time to come again.
    if (now - lastAt_ < settings_.minIntervalS) {
        nextTick_ = lastAt_ + settings_.minIntervalS;
        return order;
    }
    if (now > los_) {
        if (parkDue_) {
            // Cleared before the order goes out, so the antenna is parked once and done() turns
            // true.
            parkDue_ = false;
            lastAt_ = now;
            sent_.reset();
            order.kind = RotatorOrder::Park;
        }
        return order;
    }
    if (now < aos_ - settings_.waitBeforeAosS) {
        nextTick_ = aos_ - settings_.waitBeforeAosS;
        return order;
    }
    if (!pathChosen_) {
        // Left until the first order is near, so that limits and position reports read since
        // follow() are taken into account.
        path_ = ChoosePath(look_, aos_, los_, limits_, reported_);
        pathChosen_ = true;
    }
    const auto target = wanted(now);
    if (!target) return order;
    // Sent when the antenna would be off by more than the threshold at the next look.
    if (sent_) {
        // Before AOS the target stands still, so it serves as its own next position. During the
        // pass the look ahead stops at LOS.
        const auto next = now >= aos_ ? at(std::min(now + settings_.minIntervalS, los_)) : target;
        if (PointingError(*sent_, *target) <= settings_.thresholdDeg &&
            (!next || PointingError(*sent_, *next) <= settings_.thresholdDeg))
            return order;
    }
    RotatorPosition to = *target;
    if (now >= aos_) {
        // The lead: the position the satellite reaches when it has moved the threshold away,
        // so the error swings from the threshold ahead to the threshold behind.
        const double until = std::min(now + settings_.maxLeadS, los_);
        // At half a degree a second and a threshold of 5, this goes ten seconds ahead and stops at
        // the eleventh. A jump from 359 to 1 on a swinging path also ends it, so the lead does not
        // cross the swing early.
        for (double t = now + 1; t <= until; t += 1) {
            const auto ahead = at(t);
            if (!ahead || PointingError(*ahead, *target) > settings_.thresholdDeg) break;
            to = *ahead;
        }
    }
    // The position with its lead is what gets remembered, so later ticks measure the error against
    // where the antenna was really sent.
    sent_ = to;
    lastAt_ = now;
    order.kind = RotatorOrder::Point;
    order.to = to;
    return order;
}

}  // namespace rp::satellite
