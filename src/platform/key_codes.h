// Key texts of the PC keyboard, as the console gives them.
#pragma once

#include <string>

namespace rp::keys {

inline std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

constexpr int kF1 = 59;
constexpr int kF10 = 68;
constexpr int kHome = 71;
constexpr int kUp = 72;
constexpr int kPgUp = 73;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kEnd = 79;
constexpr int kDown = 80;
constexpr int kPgDn = 81;
constexpr int kInsert = 82;
constexpr int kDelete = 83;

inline std::string F(int n) { return ext(kF1 + n - 1); }  // F1..F10
inline const std::string kEscape(1, '\x1b');
inline const std::string kEnter(1, '\r');

// The PC's scan code of Alt + letter (0 for a character that is not a letter).
int altScanCode(char letter);
inline std::string alt(char letter) { return ext(altScanCode(letter)); }

}  // namespace rp::keys
