// The satellite clock: the computer's own UTC, or, for a rehearsal (--sat-time), a moment given
// that runs on in real time from the program's start, so that a pass from any element set can
// be worked now. Only the satellite work reads it; the panel's clock and the logbook keep the
// computer's time.
#pragma once

#include <optional>
#include <string>

namespace rp::satellite {

class SatelliteClock {
public:
    SatelliteClock() = default;  // the computer's time
    // The text of --sat-time: a UTC moment as the orbit commands read it (orbit/utc.h), which the
    // clock shows at `realNow` (the start); or a
    // signed number of seconds ("+3600", "-86400.5") the clock runs ahead of the computer's.
    // Nothing, and `error` set, for anything else.
    static std::optional<SatelliteClock> fromOption(const std::string& text, double realNow, std::string& error);
    double now(double realNow) const { return realNow + offset_; }
    double offset() const { return offset_; }
    bool rehearsal() const { return offset_ != 0; }

private:
    double offset_ = 0;
};

}  // namespace rp::satellite
