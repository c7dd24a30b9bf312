// The look from the station, the pass search and Doppler.
#include "orbit/orbit.h"

#include <algorithm>
#include <cmath>

namespace rp::orbit {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kEarthRadiusKm = 6378.137;
constexpr double kMuKm3S2 = 398600.8;

// Times are bracketed to this many seconds.
constexpr double kTimeTolerance = 0.01;

}  // namespace

Observer::Observer(const ElementSet& elements, const Station& station)
    : elements_(elements),
      station_(station),
      propagator_(elements),
      sinLat_(std::sin(station.latitudeDeg * kDeg)),
      cosLat_(std::cos(station.latitudeDeg * kDeg)),
      sinLon_(std::sin(station.longitudeDeg * kDeg)),
      cosLon_(std::cos(station.longitudeDeg * kDeg)) {
    stationPosition(station_, stationKm_);
}

double Observer::ageDays(double unixSeconds) const { return (unixSeconds - elements_.epochUnix) / 86400.0; }

LookResult Observer::at(double unixSeconds) const {
    LookResult result;
    StateVector sv;
    result.error = propagator_.propagate((unixSeconds - elements_.epochUnix) / 60.0, sv);
    if (!result.ok()) return result;

    // TEME to the earth-fixed frame by the sidereal angle (UT1 taken as UTC; polar motion left
    // out), velocities relative to the turning earth.
    const double jd = julianDate(unixSeconds);
    const double theta = gmst(jd);
    const double omega = gmstRate(jd);
    const double c = std::cos(theta), s = std::sin(theta);
    const double r[3] = {c * sv.r[0] + s * sv.r[1], -s * sv.r[0] + c * sv.r[1], sv.r[2]};
    const double v[3] = {c * sv.v[0] + s * sv.v[1] + omega * r[1], -s * sv.v[0] + c * sv.v[1] - omega * r[0],
                         sv.v[2]};

    const double* st = stationKm_;
    const double d[3] = {r[0] - st[0], r[1] - st[1], r[2] - st[2]};
    const double sinLat = sinLat_, cosLat = cosLat_;
    const double sinLon = sinLon_, cosLon = cosLon_;
    const double east = -sinLon * d[0] + cosLon * d[1];
    const double north = -sinLat * cosLon * d[0] - sinLat * sinLon * d[1] + cosLat * d[2];
    const double up = cosLat * cosLon * d[0] + cosLat * sinLon * d[1] + sinLat * d[2];
    const double range = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);

    double az = std::atan2(east, north) / kDeg;
    if (az < 0) az += 360.0;
    result.look.azimuthDeg = az;
    result.look.elevationDeg = std::atan2(up, std::hypot(east, north)) / kDeg;
    result.look.rangeKm = range;
    result.look.rangeRateKmS = (d[0] * v[0] + d[1] * v[1] + d[2] * v[2]) / range;
    return result;
}

std::optional<Look> Observer::look(double unixSeconds) const {
    const LookResult r = at(unixSeconds);
    if (!r.ok()) return std::nullopt;
    return r.look;
}

LookFunction Observer::function() const {
    Observer copy = *this;
    return [copy](double t) { return copy.look(t); };
}

namespace {

// The search: every look goes through here, and the first failure stops it.
class Search {
public:
    Search(const Observer& o, double minEl) : o_(o), minEl_(minEl) {}
    bool failed() const { return error_ != Sgp4Error::None; }
    Sgp4Error error() const { return error_; }

    // The look at t; after a failure, a look far below every horizon.
    Look at(double t) {
        if (failed()) return Look{0, -90, 0, 0};
        const LookResult r = o_.at(t);
        if (!r.ok()) {
            error_ = r.error;
            return Look{0, -90, 0, 0};
        }
        return r.look;
    }
    double excess(double t) { return at(t).elevationDeg - minEl_; }

    // The crossing of the elevation between `below` and `above` (either order in time).
    double crossing(double below, double above) {
        while (std::fabs(above - below) > kTimeTolerance && !failed()) {
            const double mid = 0.5 * (below + above);
            if (excess(mid) >= 0) {
                above = mid;
            } else {
                below = mid;
            }
        }
        return above;
    }

    // The time of the greatest elevation in [a, b], where it has one maximum.
    double highest(double a, double b) {
        const double g = 0.5 * (std::sqrt(5.0) - 1.0);
        double x1 = b - g * (b - a), x2 = a + g * (b - a);
        double f1 = excess(x1), f2 = excess(x2);
        while (b - a > kTimeTolerance && !failed()) {
            if (f1 < f2) {
                a = x1;
                x1 = x2;
                f1 = f2;
                x2 = a + g * (b - a);
                f2 = excess(x2);
            } else {
                b = x2;
                x2 = x1;
                f2 = f1;
                x1 = b - g * (b - a);
                f1 = excess(x1);
            }
        }
        return 0.5 * (a + b);
    }

private:
    const Observer& o_;
    double minEl_;
    Sgp4Error error_ = Sgp4Error::None;
};

// A sampling step short enough that a pass cannot hide between two samples' neighbours:
// a hundredth of the period, at most a minute.
double sampleStep(const Observer& o) {
    const double periodS = 86400.0 / std::max(o.elements().meanMotion, 0.01);
    return std::clamp(periodS / 100.0, 1.0, 60.0);
}

// Whether the orbit can ever bring the satellite above `minEl` at the station: the
// ground reach at apogee around the highest latitude the orbit passes over; a geosynchronous
// satellite that stayed below for a whole day never comes.
bool outOfReach(const Observer& o, double minEl, double searchedSeconds) {
    const ElementSet& e = o.elements();
    const double n = e.meanMotion * 2.0 * kPi / 86400.0;  // rad/s
    const double a = std::cbrt(kMuKm3S2 / (n * n));
    const double apogee = a * (1.0 + e.eccentricity);
    const double el = std::max(minEl, -89.0) * kDeg;
    const double ratio = std::min(1.0, kEarthRadiusKm * std::cos(el) / apogee);
    const double reach = (std::acos(ratio) - el) / kDeg;
    const double highestLat = e.inclinationDeg <= 90.0 ? e.inclinationDeg : 180.0 - e.inclinationDeg;
    if (std::fabs(o.station().latitudeDeg) > highestLat + reach + 1.0) return true;
    const bool geosynchronous = std::fabs(e.meanMotion - 1.00273791) < 0.02;
    return geosynchronous && searchedSeconds >= 86400.0;
}

}  // namespace

PassSearch nextPass(const Observer& o, double from, double until, double minEl) {
    PassSearch result;
    if (!o.ok()) {
        result.status = PassStatus::Failed;
        result.error = o.error();
        return result;
    }
    Search s(o, minEl);
    const double step = sampleStep(o);
    const double periodS = 86400.0 / std::max(o.elements().meanMotion, 0.01);
    auto failed = [&]() {
        result.status = PassStatus::Failed;
        result.error = s.error();
        return result;
    };

    Pass& p = result.pass;
    double aos = 0;
    double peakHint = -1;  // a grazing pass found between samples: its peak
    double losAfter = 0;   // a time inside the pass, from which the LOS is searched
    const double e0 = s.excess(from);
    if (s.failed()) return failed();
    if (e0 >= 0) {
        // Under way: back to its AOS.
        // Back as far as a pass can reach: an orbit, the window, at most two days.
        const double limit = from - std::min(std::max(periodS, until - from), 2.0 * 86400.0);
        double t = from;
        while (t > limit && s.excess(t - step) >= 0 && !s.failed()) t -= step;
        if (s.failed()) return failed();
        if (t <= limit) {
            // Up for as far back as searched: see whether it stays up to the window's end.
            double u = from;
            while (u < until && s.excess(u + step) >= 0 && !s.failed()) u += step;
            if (s.failed()) return failed();
            if (u >= until) {
                result.status = PassStatus::AlwaysUp;
                return result;
            }
            aos = t;
        } else {
            aos = s.crossing(t - step, t);
        }
        losAfter = from;
    } else {
        // Forward to the next rise, or to a peak between samples that reaches the elevation.
        double t0 = from, e1 = e0;
        double tPrev = from - step, ePrev = s.excess(tPrev);
        bool found = false;
        while (t0 < until && !s.failed()) {
            const double t1 = t0 + step;
            const double e2 = s.excess(t1);
            if (e2 >= 0) {
                aos = s.crossing(t0, t1);
                losAfter = t1;
                found = true;
                break;
            }
            if (e1 > ePrev && e1 > e2) {
                const double peak = s.highest(tPrev, t1);
                if (s.excess(peak) >= 0) {
                    aos = s.crossing(tPrev, peak);
                    losAfter = peak;
                    peakHint = peak;
                    found = true;
                    break;
                }
            }
            tPrev = t0;
            ePrev = e1;
            t0 = t1;
            e1 = e2;
        }
        if (s.failed()) return failed();
        if (!found) {
            result.status = outOfReach(o, minEl, until - from) ? PassStatus::NeverRises : PassStatus::None;
            return result;
        }
    }

    // On to the LOS.
    double los = 0;
    if (peakHint >= 0) {
        los = s.crossing(peakHint + step, peakHint);
    } else {
        const double limit = std::max(until, losAfter) + std::min(periodS, 2.0 * 86400.0);
        double t = losAfter;
        while (t < limit && s.excess(t + step) >= 0 && !s.failed()) t += step;
        if (s.failed()) return failed();
        los = t >= limit ? t : s.crossing(t + step, t);
    }
    if (s.failed()) return failed();

    // The greatest elevation: the best sample, then the maximum around it.
    const int samples = std::max(2, static_cast<int>(std::ceil((los - aos) / step)));
    double bestT = aos, bestE = -1e9;
    double rrPrevT = aos, rrPrev = s.at(aos).rangeRateKmS;
    double tca = -1;
    for (int i = 0; i <= samples; ++i) {
        const double t = aos + (los - aos) * i / samples;
        const Look l = s.at(t);
        if (l.elevationDeg > bestE) {
            bestE = l.elevationDeg;
            bestT = t;
        }
        // Closest approach: the range rate turns from approaching to receding.
        if (tca < 0 && i > 0 && rrPrev < 0 && l.rangeRateKmS >= 0) {
            double a = rrPrevT, b = t;
            while (b - a > kTimeTolerance && !s.failed()) {
                const double mid = 0.5 * (a + b);
                if (s.at(mid).rangeRateKmS < 0) {
                    a = mid;
                } else {
                    b = mid;
                }
            }
            tca = 0.5 * (a + b);
        }
        rrPrevT = t;
        rrPrev = l.rangeRateKmS;
    }
    const double width = (los - aos) / samples;
    p.maxElevationTime = s.highest(std::max(aos, bestT - width), std::min(los, bestT + width));
    if (s.failed()) return failed();
    if (tca < 0) {
        // Receding or approaching the whole pass: the nearer end.
        tca = s.at(aos).rangeKm <= s.at(los).rangeKm ? aos : los;
    }
    p.aos = aos;
    p.los = los;
    p.tca = tca;
    p.aosAzimuthDeg = s.at(aos).azimuthDeg;
    p.losAzimuthDeg = s.at(los).azimuthDeg;
    p.maxElevationDeg = s.at(p.maxElevationTime).elevationDeg;
    if (s.failed()) return failed();
    if (aos > until) {
        result.status = PassStatus::None;
        return result;
    }
    result.status = PassStatus::Found;
    return result;
}

std::vector<Pass> passes(const Observer& o, double from, double until, double minEl, PassSearch* status) {
    std::vector<Pass> list;
    double t = from;
    PassSearch last;
    while (t < until) {
        last = nextPass(o, t, until, minEl);
        if (last.status != PassStatus::Found) break;
        list.push_back(last.pass);
        // Past this pass's LOS: the next search begins below the elevation.
        t = std::max(last.pass.los, t) + 1.0;
        last.status = PassStatus::None;
    }
    if (status) *status = last;
    return list;
}

double downlinkHeardHz(double hz, double rangeRateKmS) { return hz * (1.0 - rangeRateKmS / kSpeedOfLightKmS); }

double uplinkToSendHz(double hz, double rangeRateKmS) { return hz / (1.0 - rangeRateKmS / kSpeedOfLightKmS); }

}  // namespace rp::orbit
