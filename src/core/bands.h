// The radio's three bands, as it tunes and keeps them in its memories.
#pragma once

#include <cstdint>

namespace rp {

// Whether `hz` lies in 144-148, 430-450 or 1240-1300 MHz (the edges included).
inline bool InRadioBands(std::uint64_t hz) {
    constexpr std::uint64_t kMHz = 1000000;
    return (hz >= 144 * kMHz && hz <= 148 * kMHz) || (hz >= 430 * kMHz && hz <= 450 * kMHz) ||
           (hz >= 1240 * kMHz && hz <= 1300 * kMHz);
}

}  // namespace rp
