/*
 * Steps through one arming: arm() notes the transponder and gives the commands for its arming
 * tone, observe() times the next transmission from the radio's reports and gives the commands for
 * the usual tone, and describe() words the state. State moves on only when these are called.
 */
#include "satellite/arming.h"

#include <cmath>
#include <cstdio>

#include "core/tones.h"

namespace rp::satellite {

namespace {

std::vector<std::string> ToneOn(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "tn%02d;", number);
    return {text, "to1;"};
}

}  // namespace

int RadioToneNumber(double hz) {
    const auto& tones = ToneFrequencies();
    // Starts at 1 because 0 is the answer for no tone.
    for (size_t n = 1; n < tones.size(); ++n) {
        if (std::fabs(tones[n] - hz) < 0.1) return static_cast<int>(n);
    }
    return 0;
}

std::vector<std::string> Arming::arm(const Transponder& t) {
    const int arming = t.fm && t.armToneHz > 0 ? RadioToneNumber(t.armToneHz) : 0;
    // Refused also when the usual tone has no number, since observe() could not put it back. The
    // state stays as it was.
    if (arming == 0 || RadioToneNumber(t.toneHz) == 0) return {};
    t_ = t;
    state_ = State::Armed;
    return ToneOn(arming);
}

std::vector<std::string> Arming::observe(bool transmitting, double now) {
    if (state_ == State::Armed && transmitting) {
        state_ = State::Sending;
        since_ = now;
    } else if (state_ == State::Sending && !transmitting) {
        held_ = now - since_;
        if (held_ >= t_.armHoldS) {
            state_ = State::Open;
            // Counted from the start of the transmission: begun at 100 with a hold of 2 and 600
            // open, it gives 702, however long the transmission ran on.
            openUntil_ = since_ + t_.armHoldS + t_.armOpenS;
        } else {
            state_ = State::Short;
        }
        return ToneOn(RadioToneNumber(t_.toneHz));
    }
    if (state_ == State::Open && now >= openUntil_) state_ = State::Idle;
    return {};
}

std::string Arming::describe(double now, const std::string& name,
                             const std::function<std::string(double)>& clock) const {
    char text[96];
    switch (state_) {
        case State::Idle: return "";
        case State::Armed:
            std::snprintf(text, sizeof text, "%s: ARM %.1f HZ, SEND %.0f S", name.c_str(), t_.armToneHz, t_.armHoldS);
            break;
        case State::Sending:
            // Rounded down, or 1.7 s would show as 2 before the hold is reached.
            std::snprintf(text, sizeof text, "%s: ARMING %.0f S OF %.0f S", name.c_str(), std::floor(now - since_),
                          t_.armHoldS);
            break;
        case State::Open:
            std::snprintf(text, sizeof text, "%s: OPEN TILL %s", name.c_str(), clock(openUntil_).c_str());
            break;
        case State::Short:
            std::snprintf(text, sizeof text, "%s: ONLY %.1f S OF %.0f: A AGAIN", name.c_str(), held_, t_.armHoldS);
            break;
    }
    return text;
}

}  // namespace rp::satellite
