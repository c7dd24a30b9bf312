// Key texts of the PC keyboard, as the console gives them.
#pragma once

#include <string>

namespace rp::keys {

inline std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

constexpr int kShiftTab = 15;
constexpr int kF1 = 59;
constexpr int kF10 = 68;
constexpr int kHome = 71;
constexpr int kUp = 72;
constexpr int kPgUp = 73;
constexpr int kLeft = 75;
constexpr int kCentre = 76;  // the keypad's 5 without Num Lock
constexpr int kRight = 77;
constexpr int kEnd = 79;
constexpr int kDown = 80;
constexpr int kPgDn = 81;
constexpr int kInsert = 82;
constexpr int kDelete = 83;
constexpr int kShiftF1 = 84;  // Shift-F1 ... Shift-F10: 84-93
constexpr int kCtrlF1 = 94;   // Ctrl-F1 ... Ctrl-F10: 94-103
constexpr int kAltF1 = 104;   // Alt-F1 ... Alt-F10: 104-113
constexpr int kCtrlLeft = 115;
constexpr int kCtrlRight = 116;
constexpr int kCtrlEnd = 117;
constexpr int kCtrlPgDn = 118;
constexpr int kCtrlHome = 119;
constexpr int kCtrlPgUp = 132;
constexpr int kF11 = 133;  // F12 134; Shift 135/136, Ctrl 137/138, Alt 139/140
constexpr int kCtrlUp = 141;
constexpr int kCtrlDown = 145;
constexpr int kCtrlInsert = 146;
constexpr int kCtrlDelete = 147;
constexpr int kAltHome = 151;
constexpr int kAltUp = 152;
constexpr int kAltPgUp = 153;
constexpr int kAltLeft = 155;
constexpr int kAltRight = 157;
constexpr int kAltEnd = 159;
constexpr int kAltDown = 160;
constexpr int kAltPgDn = 161;
constexpr int kAltInsert = 162;
constexpr int kAltDelete = 163;

inline std::string F(int n) { return ext(kF1 + n - 1); }  // F1..F10
inline const std::string kEscape(1, '\x1b');
inline const std::string kEnter(1, '\r');

// Which of Shift, Ctrl and Alt are held with a function or cursor key.
enum class Held { None, Shift, Ctrl, Alt };

// The scan code of function key `n` (1-12) with `held`.
int functionScanCode(int n, Held held);
// The scan code of a cursor-block key (kUp, kHome, kInsert ... as plain keys) with `held`;
// Shift leaves the code as it is, as on the PC; 0 where the PC has none.
int cursorScanCode(int plain, Held held);

// The PC's scan code of Alt + a key of the main block: the letters (Alt-Q 16 ... Alt-M 50),
// the digit row (Alt-1 120 ... Alt-0 129, Alt-- 130, Alt-= 131), the signs beside the letters
// ([ 26, ] 27, ; 39, ' 40, ` 41, \ 43, comma 51, . 52, / 53), Enter 28 and Backspace 14;
// 0 for any other character.
int altScanCode(char key);
inline std::string alt(char key) { return ext(altScanCode(key)); }

}  // namespace rp::keys
