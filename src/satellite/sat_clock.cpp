/*
 * Reads the --sat-time text into a clock that is nothing but an offset to the computer's time.
 */
#include "satellite/sat_clock.h"

#include <cmath>
#include <cstdlib>

#include "orbit/utc.h"

namespace rp::satellite {

std::optional<SatelliteClock> SatelliteClock::fromOption(const std::string& text, double realNow, std::string& error) {
    SatelliteClock c;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // Takes "+3600" whole, but not "+36x", "+inf" or "+nan".
        if (text.size() > 1 && *end == '\0' && std::isfinite(v) && std::fabs(v) < 1e10) {
            c.offset_ = v;
            return c;
        }
    } else if (const auto t = orbit::parseUtc(text)) {
        // Chosen so that now(realNow) gives back the moment typed, and runs on from there.
        c.offset_ = *t - realNow;
        return c;
    }
    error = "--sat-time wants a UTC time such as 2026-12-21T10:15:03Z, or +SECONDS / -SECONDS: " + text;
    return std::nullopt;
}

}  // namespace rp::satellite
