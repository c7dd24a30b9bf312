// Waking a repeater that must be armed: SO-50 listens for a 74.4 Hz tone, held two seconds,
// before it opens its 67.0 Hz repeater for ten minutes. The A key of the satellite page puts
// the arming tone on the uplink for the next transmission; once the radio reports that
// transmission over, the repeater's own tone goes back on. A pure state machine: the radio's
// transmit reports and the time come in, the uplink band's tone commands come out.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "satellite/tracker.h"

namespace rp::satellite {

// The radio's tone number of a tone in hertz, 0 when it has none within 0.1 Hz.
int RadioToneNumber(double hz);

class Arming {
public:
    enum class State {
        Idle,
        Armed,    // the arming tone is set; the next transmission carries it
        Sending,  // that transmission is on
        Open,     // it ended after the hold: the repeater is taken as open until openUntil()
        Short,    // it ended before the hold: the repeater may not have woken
    };

    // The key: the commands that put the arming tone on the uplink ("tnNN;to1;"); nothing for
    // a transponder without one (or a tone the radio does not have).
    std::vector<std::string> arm(const Transponder& t);
    // The radio reports transmitting or not at `now`. When the armed transmission ends, the
    // commands that put the repeater's own tone back.
    std::vector<std::string> observe(bool transmitting, double now);
    // Another transponder, or none: what was armed is forgotten (the tracker's set-up puts the
    // new repeater's tone on).
    void reset() { *this = Arming(); }

    State state() const { return state_; }
    double heldS() const { return held_; }
    double openUntil() const { return openUntil_; }
    // A line for the page about where the arming stands at `now`, the moments written by
    // `clock`; empty when idle.
    std::string describe(double now, const std::string& name, const std::function<std::string(double)>& clock) const;

private:
    State state_ = State::Idle;
    Transponder t_;
    double since_ = 0;      // the armed transmission began
    double held_ = 0;       // and lasted this long
    double openUntil_ = 0;
};

}  // namespace rp::satellite
