/*
 * Draws the simulated radio's random behaviour from seeded generators; the noise has its own, so
 * making it does not disturb the sequence that the delays, meter and busy spells share.
 */
#include "motion.h"

#include <algorithm>

namespace rigsim {

std::string MakeNoise(std::size_t bytes, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string noise(bytes, '\0');
    const std::size_t run = bytes / 2;
    for (std::size_t i = 0; i < bytes; ++i) {
        int c = byte(rng);
        if (i < run && c == ';') c = 0;
        // 32 of the 256 byte values are multiples of 8, so about one byte in eight becomes ";".
        if (i >= run && c % 8 == 0) c = ';';
        noise[i] = static_cast<char>(c);
    }
    if (bytes > 0) noise[0] = '\0';
    if (bytes > 1) noise[1] = '\xff';
    if (bytes > 2) noise[bytes - 1] = ';';
    return noise;
}

std::chrono::milliseconds Motion::replyDelay(bool slow, int fixedMs) {
    if (!slow) return std::chrono::milliseconds(fixedMs);
    if (uniform(1, 4) == 1) return std::chrono::milliseconds(uniform(1000, 1600));
    return std::chrono::milliseconds(uniform(100, 500));
}

int Motion::nextMeter(int reading, bool busy, bool busyMoves) {
    int low = 0, high = 15;
    if (busyMoves) {
        low = busy ? 5 : 0;
        high = busy ? 15 : 3;
    }
    int next = reading + uniform(-2, 2);
    // A step out of range draws afresh: when busy begins at reading 1, the next is somewhere in 5
    // to 15.
    if (next < low || next > high) next = uniform(low, high);
    return std::clamp(next, 0, 30);
}

std::chrono::milliseconds Motion::busySpell(bool busy) {
    return std::chrono::milliseconds(busy ? uniform(500, 3000) : uniform(1000, 4000));
}

}  // namespace rigsim
