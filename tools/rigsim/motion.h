// What the radio does by itself: line noise, a wandering S-meter, a busy signal that comes
// and goes, and the uneven reply delay of the real radio. All of it drawn from a seeded
// generator, so a run can be repeated.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <string>

namespace rigsim {

// `bytes` random bytes as a noisy line gives them: a NUL and a 0xFF first, a long run
// (the first half) without any ";", then bytes among which ";" is frequent, and a ";" last.
std::string MakeNoise(std::size_t bytes, std::uint32_t seed);

class Motion {
public:
    explicit Motion(std::uint32_t seed) : rng_(seed) {}

    // The radio's reply delay: `fixedMs`, or with `slow` mostly a few hundred ms and now and
    // then well over a second.
    std::chrono::milliseconds replyDelay(bool slow, int fixedMs);
    // The next S-meter reading: a random walk, high while busy when the busy signal moves.
    int nextMeter(int reading, bool busy, bool busyMoves);
    // How long the busy signal stays as it now is.
    std::chrono::milliseconds busySpell(bool busy);

private:
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    std::mt19937 rng_;
};

}  // namespace rigsim
