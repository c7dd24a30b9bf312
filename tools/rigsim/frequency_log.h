// rigsim's frequency log (--frequency-log) and control channel (--control). The log has a line
// for every change of the frequency a band is on, with the moment the radio took it, so that
// what the radio held at any moment can be read back afterwards (bench/measure compares it with
// a satellite's exact Doppler). The control channel turns the radio's dial from outside, as the
// operator's hand would.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "radio.h"

namespace rigsim {

// Watches the frequency in use on each band (the VFO in use, or the memory channel recalled).
class FrequencyLog {
public:
    // The lines for the bands whose frequency changed since the last call (both at the first),
    // each "MONOTONIC UTC BAND HZ": the two clocks in seconds with six decimals
    // (CLOCK_MONOTONIC, and CLOCK_REALTIME since the Unix epoch), "main" or "sub", the hertz.
    std::string changes(const State& state, double monotonicS, double utcS);

private:
    std::optional<std::uint64_t> last_[2];
};

// One line of the control channel: "main HZ" or "sub HZ" puts that band's dial on HZ;
// "sub +HZ" and "sub -HZ" turn it by so much. Blanks around the words are allowed.
struct DialTurn {
    int band = kSub;
    std::int64_t hz = 0;
    bool relative = false;
};
std::optional<DialTurn> ParseDialTurn(const std::string& line);

}  // namespace rigsim
