// Text from outside (a file, a download, a network peer) quoted in a report that goes to a
// terminal or a log: shown so that it can never act as a control.
#pragma once

#include <cstddef>
#include <string>

namespace rp {

// Every byte outside printable ASCII (a control character, ESC, DEL, a byte above 0x7F)
// becomes "?"; gives the number replaced.
inline size_t MakePrintable(std::string& s) {
    size_t replaced = 0;
    for (char& ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c > 126) {
            ch = '?';
            ++replaced;
        }
    }
    return replaced;
}

// `s` as MakePrintable leaves it.
inline std::string Printable(std::string s) {
    MakePrintable(s);
    return s;
}

// The control characters of `s` (below 32, and DEL) become "?"; letters beyond ASCII stay.
// For a name from outside (a satellite's, in a downloaded element file) that is shown and
// typed as it is, and must never act on the terminal it is shown on. Gives the number replaced.
inline size_t MakeControlFree(std::string& s) {
    size_t replaced = 0;
    for (char& ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127) {
            ch = '?';
            ++replaced;
        }
    }
    return replaced;
}

}  // namespace rp
