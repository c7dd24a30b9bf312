// The radio's three bands, as it tunes and keeps them in its memories.
#pragma once

#include <cstdint>
#include <string>

namespace rp {

// One band: its edges in hertz (both included), and the transmitter's low power and nominal
// full output on it in milliwatts (45 W on 2 m, 40 W on 70 cm and 10 W on 23 cm, the TS-790A's
// published figures).
struct RadioBand {
    std::uint64_t lowHz, highHz;
    long lowMw, fullMw;
};
inline constexpr RadioBand kRadioBands[] = {
    {144000000, 148000000, 5000, 45000},
    {430000000, 450000000, 5000, 40000},
    {1240000000, 1300000000, 1000, 10000},
};

// The band `hz` lies in, or nullptr.
inline const RadioBand* RadioBandOf(std::uint64_t hz) {
    for (const RadioBand& b : kRadioBands) {
        if (hz >= b.lowHz && hz <= b.highHz) return &b;
    }
    return nullptr;
}

inline bool InRadioBands(std::uint64_t hz) { return RadioBandOf(hz) != nullptr; }

// The bands as a message names them: "144-148, 430-450, 1240-1300 MHz".
inline std::string RadioBandsText() {
    std::string text;
    for (const RadioBand& b : kRadioBands) {
        if (!text.empty()) text += ", ";
        text += std::to_string(b.lowHz / 1000000) + "-" + std::to_string(b.highHz / 1000000);
    }
    return text + " MHz";
}

}  // namespace rp
