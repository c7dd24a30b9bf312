// Small tests on texts that come from outside: the radio's replies, typed numbers, files.
#pragma once

#include <algorithm>
#include <string_view>

namespace rp {

// Whether `s` holds at least one character and nothing but the digits 0-9.
inline bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace rp
