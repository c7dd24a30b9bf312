// The pace of the radio's line: 4800 baud, 8N2, so a character is 11 bits (a start bit, eight
// data bits, two stop bits). Both directions run at once: a write and the replies it asks for
// have passed the line after the longer of the two.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace rp::line {

constexpr long kBaud = 4800;
constexpr long kBitsPerCharacter = 11;
// One character on the line, in whole microseconds (2291).
constexpr auto kCharacterTime = std::chrono::microseconds(kBitsPerCharacter * 1000000 / kBaud);
// The information reply: "IF", 35 characters and ";".
constexpr std::size_t kInfoReplyChars = 38;

// Seconds that `characters` characters take on the line, unrounded.
constexpr double seconds(std::size_t characters) {
    return static_cast<double>(characters) * static_cast<double>(kBitsPerCharacter) / kBaud;
}

// When the line is free again after `written` characters went out at `now` and asked for
// `replies` characters back: neither direction then builds a backlog.
template <class TimePoint>
TimePoint freeAfter(TimePoint now, std::size_t written, std::size_t replies) {
    return now + kCharacterTime * static_cast<long>(std::max(written, replies));
}

}  // namespace rp::line
