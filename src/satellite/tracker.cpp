#include "satellite/tracker.h"

#include <algorithm>
#include <cmath>

namespace rp::satellite {

namespace {

// The rate of the Doppler drift is taken over this span either side of a moment.
constexpr double kRateSpanS = 0.25;
// Ticks come at least this often while tracking, at most this often.
constexpr double kSlowestTickS = 0.5;
constexpr double kFastestTickS = 0.01;
// Before a pass: how often to look whether the set-up is due.
constexpr double kWaitingTickS = 1.0;

}  // namespace

Mode UplinkMode(const Transponder& t) {
    if (t.fm) return kFm;
    if (t.cw) return kCw;
    return t.inverting ? kLsb : kUsb;
}

Mode DownlinkMode(const Transponder& t) {
    if (t.fm) return kFm;
    if (t.cw) return kCw;
    return kUsb;
}

double UplinkFor(const Transponder& t, double downHz) {
    if (t.fm) return t.upLowHz;
    return t.inverting ? t.upLowHz + (t.downHighHz - downHz) : t.upLowHz + (downHz - t.downLowHz);
}

double DownlinkFor(const Transponder& t, double upHz) {
    if (t.fm) return t.downLowHz;
    return t.inverting ? t.downHighHz - (upHz - t.upLowHz) : t.downLowHz + (upHz - t.upLowHz);
}

Tracker::Tracker(orbit::LookFunction look, Settings settings) : look_(std::move(look)), settings_(settings) {}

void Tracker::choose(const Transponder& t, orbit::LookFunction look) {
    look_ = std::move(look);
    choose(t);
}

void Tracker::choose(const Transponder& t) {
    chosen_ = t;
    downSatHz_ = (t.downLowHz + t.downHighHz) / 2;
    upSatHz_ = UplinkFor(t, downSatHz_);
    tracking_ = false;
    wasUp_.reset();
    for (int b = 0; b < 2; ++b) {
        held_[b].reset();
        sent_[b].clear();
        candidate_[b].reset();
        followsUs_[b] = false;
        reported_[b].reset();
    }
    nextTick_ = 0;
}

void Tracker::release() {
    chosen_.reset();
    tracking_ = false;
    wasUp_.reset();
    for (auto& c : candidate_) c.reset();
}

bool Tracker::tuneTo(double downHz) {
    if (!chosen_ || chosen_->fm) return false;
    const double to = std::clamp(downHz, chosen_->downLowHz, chosen_->downHighHz);
    if (to == downSatHz_) return false;
    downSatHz_ = to;
    upSatHz_ = UplinkFor(*chosen_, downSatHz_);
    force_[kDownlinkBand] = force_[kUplinkBand] = true;
    nextTick_ = 0;
    return true;
}

bool Tracker::tune(double hz) { return tuneTo(downSatHz_ + hz); }

void Tracker::calibrate(double hz) {
    if (!chosen_) return;
    chosen_->downOffsetHz += hz;
    force_[kDownlinkBand] = true;
    nextTick_ = 0;
}

const std::optional<orbit::Look>& Tracker::Looks::at(double t) {
    for (const auto& [when, look] : seen_) {
        if (when == t) return look;
    }
    seen_.emplace_back(t, f_(t));
    return seen_.back().second;
}

double Tracker::bandHz(Band b) const {
    return b == kDownlinkBand ? (chosen_->downLowHz + chosen_->downHighHz) / 2 : (chosen_->upLowHz + chosen_->upHighHz) / 2;
}

double Tracker::threshold(Band b) const {
    if (!chosen_) return settings_.linearThresholdHz;
    const double at = chosen_->fm ? settings_.fmThresholdHz : settings_.linearThresholdHz;
    return at * bandHz(b) / settings_.thresholdAtHz;
}

std::optional<double> Tracker::wanted(Band b, Looks& looks, double t) const {
    const auto& look = looks.at(t);
    if (!look) return std::nullopt;
    if (b == kDownlinkBand) return orbit::downlinkHeardHz(downSatHz_ + chosen_->downOffsetHz, look->rangeRateKmS);
    return orbit::uplinkToSendHz(upSatHz_, look->rangeRateKmS);
}

bool Tracker::reported(Band b, long long hz, double now) {
    if (!tracks(b)) return false;
    reported_[b] = hz;
    auto& sent = sent_[b];
    while (sent.size() > 1 && sent.front().at < now - settings_.sentRememberedS) sent.pop_front();
    const double tol = settings_.dialToleranceHz;
    const auto near = [&](long long x) { return std::llabs(x - hz) <= tol; };
    auto& dial = candidate_[b];
    if ((held_[b] && near(*held_[b])) ||
        std::any_of(sent.begin(), sent.end(), [&](const Sent& s) { return near(s.hz); })) {
        // A set that was on its way when the dial moved, landing on top of the move: the dial
        // still stands, and its value goes back to the radio once it is followed.
        if (dial && followsUs_[b] && ((dial->landedOnTop && near(*dial->landedOnTop)) ||
                                      (!dial->landedOnTop && now - dial->since <= settings_.landedOnTopS))) {
            dial->landedOnTop = hz;
            return true;
        }
        dial.reset();  // the radio shows what was sent, or catches up with it
        followsUs_[b] = true;
        return false;
    }
    if (!dial || !near(dial->hz)) dial = Candidate{hz, now, std::nullopt};  // else: it has stayed there
    return followsUs_[b];
}

void Tracker::send(Band b, long long hz, double now, Actions& out) {
    out.hz[b] = hz;
    held_[b] = hz;
    sent_[b].push_back({now, hz});
    while (sent_[b].size() > 1 && sent_[b].front().at < now - settings_.sentRememberedS) sent_[b].pop_front();
}

// The dial stood still on `hz`: that is where the operator wants the band, so the position in
// the satellite's frame is taken from it, and the other band follows through the transponder.
void Tracker::follow(Band b, long long hz, Looks& looks, double now, Actions& out) {
    candidate_[b].reset();
    const auto& look = looks.at(now);
    if (!look) return;
    const Transponder& t = *chosen_;
    if (b == kDownlinkBand) {
        // hz is what the station hears of down + offset: back to the satellite's frame by the
        // inverse of hearing, the correction an uplink is sent with.
        downSatHz_ = orbit::uplinkToSendHz(static_cast<double>(hz), look->rangeRateKmS) - t.downOffsetHz;
        if (!t.fm) upSatHz_ = UplinkFor(t, downSatHz_);
    } else {
        // What the satellite hears of the uplink sent on hz.
        upSatHz_ = orbit::downlinkHeardHz(static_cast<double>(hz), look->rangeRateKmS);
        if (!t.fm) downSatHz_ = DownlinkFor(t, upSatHz_);
    }
    held_[b] = hz;
    // A set landed on top of the move: the radio holds that, not the operator's value.
    if (!reported_[b] || std::llabs(*reported_[b] - hz) > settings_.dialToleranceHz) force_[b] = true;
    out.events.push_back(Event::DialMoved);
}

bool Tracker::upAt(Looks& looks, double t, bool& failed) const {
    const auto& look = looks.at(t);
    if (!look) {
        failed = true;
        return false;
    }
    return look->elevationDeg >= settings_.minElevationDeg;
}

Actions Tracker::tick(double now, double landsAt) {
    Actions out;
    if (!chosen_ || !look_) {
        nextTick_ = now + kWaitingTickS;
        return out;
    }
    Looks looks(look_);
    bool failed = false;
    const bool up = upAt(looks, now, failed);
    const bool near = up || upAt(looks, now + settings_.setUpBeforeAosS, failed);
    if (failed) {
        if (tracking_) out.events.push_back(Event::Lost);
        tracking_ = false;
        wasUp_.reset();
        nextTick_ = now + kWaitingTickS;
        return out;
    }
    const bool rose = wasUp_ && !*wasUp_ && up;
    const bool set = wasUp_ && *wasUp_ && !up;
    wasUp_ = up;
    if (tracking_ && !near) {
        tracking_ = false;
        for (auto& c : candidate_) c.reset();
        out.events.push_back(Event::Los);
        nextTick_ = now + kWaitingTickS;
        return out;
    }
    if (set && !tracking_) out.events.push_back(Event::Los);  // nothing to stop, but it set
    if (!tracking_ && near) {
        tracking_ = true;
        out.setUp = true;
        out.events.push_back(Event::SetUp);
        for (int b = 0; b < 2; ++b) {
            held_[b].reset();
            sent_[b].clear();
            candidate_[b].reset();
            followsUs_[b] = false;
        }
    }
    if (rose) out.events.push_back(Event::Aos);
    if (!tracking_) {
        nextTick_ = now + kWaitingTickS;
        return out;
    }

    double soonest = now + kSlowestTickS;
    struct Due {
        double limit = 0;  // the band's threshold
        double error = 0;  // what the band holds minus what it should hold when the set lands
        double lag = 0;    // how far the Doppler has gone past what the band holds
        double rate = 0;   // the drift, Hz a second, signed
        bool known = false;
    } due[2];
    for (int i = 0; i < 2; ++i) {
        const Band b = static_cast<Band>(i);
        if (!tracks(b)) continue;
        if (candidate_[b]) {
            if (now - candidate_[b]->since >= settings_.dialSettleS) {
                follow(b, candidate_[b]->hz, looks, now, out);
            } else {
                soonest = std::min(soonest, candidate_[b]->since + settings_.dialSettleS);
                continue;  // the operator is at the dial: leave the band alone
            }
        }
        const auto at = wanted(b, looks, landsAt);
        const auto before = wanted(b, looks, landsAt - kRateSpanS);
        const auto after = wanted(b, looks, landsAt + kRateSpanS);
        if (!at || !before || !after) continue;
        Due& d = due[i];
        d.known = true;
        d.limit = threshold(b);
        d.rate = (*after - *before) / (2 * kRateSpanS);
        d.error = held_[b] && !force_[b] ? static_cast<double>(*held_[b]) - *at : 1e12;
        d.lag = d.rate >= 0 ? -d.error : d.error;
        force_[b] = false;
        // Look again when the drift has used up a quarter of the room left.
        const double speed = std::fabs(d.rate);
        if (speed > 0) {
            const double room = std::max(d.limit - std::fabs(d.error), d.limit / 4);
            soonest = std::min(soonest, now + std::max(kFastestTickS, room / speed / 4));
        }
    }
    // A band is sent when the drift has taken it more than its threshold past the value it
    // holds (or it is that far off the other way: tuned, calibrated, set up). The threshold
    // widens to half the drift between two writes when the line cannot carry them faster. A
    // band the drift has taken more than half its threshold past goes along in the same write,
    // so that the two bands share the line's writes instead of taking turns.
    const double hold = settings_.linePaceS;  // the next write cannot land sooner than this
    double widest[2] = {0, 0};
    bool any = false;
    // Lead: the value for the middle of the time it will hold, which is until the drift has
    // gone twice the threshold, or until the line can carry the next write. The thresholds go
    // with the bands' frequencies as their drifts do, so the bands' leads are one: the band
    // that uses its threshold up first gives it, and both are looked up at the same moment.
    double lead = settings_.maxLeadS;
    for (int i = 0; i < 2; ++i) {
        const Due& d = due[i];
        if (!d.known) continue;
        widest[i] = std::max(d.limit, std::fabs(d.rate) * hold / 2);
        any = any || d.lag > widest[i] || -d.lag > widest[i] + 1;
        if (std::fabs(d.rate) > 0) lead = std::min(lead, d.limit / std::fabs(d.rate));
    }
    lead = std::max(lead, hold / 2);
    if (any) {
        for (int i = 0; i < 2; ++i) {
            const Band b = static_cast<Band>(i);
            const Due& d = due[i];
            if (!d.known || (d.lag <= widest[i] / 2 && -d.lag <= widest[i] + 1)) continue;
            // Never further ahead than 0.8 of the threshold where the drift bends (the FM
            // threshold spans seconds).
            const double speed = std::fabs(d.rate);
            const auto at = wanted(b, looks, landsAt);
            const auto ahead = wanted(b, looks, landsAt + lead);
            if (!at || !ahead) continue;
            const double most = std::max(0.8 * d.limit, speed * hold / 2);
            const double v = *at + std::clamp(*ahead - *at, -most, most);
            const long long hz = std::llround(v);
            if (!held_[b] || *held_[b] != hz) send(b, hz, now, out);
        }
    }
    nextTick_ = std::max(soonest, now + kFastestTickS);
    return out;
}

View Tracker::view(double now) const {
    View v;
    v.chosen = chosen_.has_value();
    v.tracking = tracking_;
    v.held[0] = held_[0];
    v.held[1] = held_[1];
    if (!chosen_ || !look_) return v;
    v.look = look_(now);
    v.downSatHz = downSatHz_;
    v.upSatHz = upSatHz_;
    if (v.look) {
        v.downRadioHz = orbit::downlinkHeardHz(downSatHz_ + chosen_->downOffsetHz, v.look->rangeRateKmS);
        v.upRadioHz = chosen_->hasUplink() ? orbit::uplinkToSendHz(upSatHz_, v.look->rangeRateKmS) : 0;
        v.downDopplerHz = v.downRadioHz - (downSatHz_ + chosen_->downOffsetHz);
        v.upDopplerHz = chosen_->hasUplink() ? v.upRadioHz - upSatHz_ : 0;
    }
    return v;
}

}  // namespace rp::satellite
