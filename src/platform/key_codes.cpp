#include "platform/key_codes.h"

#include <cctype>
#include <cstring>

namespace rp::keys {

int functionScanCode(int n, Held held) {
    if (n < 1 || n > 12) return 0;
    if (n <= 10) {
        const int first[] = {kF1, kShiftF1, kCtrlF1, kAltF1};
        return first[static_cast<int>(held)] + n - 1;
    }
    const int first[] = {kF11, kF11 + 2, kF11 + 4, kF11 + 6};
    return first[static_cast<int>(held)] + n - 11;
}

int cursorScanCode(int plain, Held held) {
    struct Row {
        int plain, ctrl, alt;
    };
    static const Row rows[] = {
        {kHome, kCtrlHome, kAltHome},     {kUp, kCtrlUp, kAltUp},
        {kPgUp, kCtrlPgUp, kAltPgUp},     {kLeft, kCtrlLeft, kAltLeft},
        {kRight, kCtrlRight, kAltRight},  {kEnd, kCtrlEnd, kAltEnd},
        {kDown, kCtrlDown, kAltDown},     {kPgDn, kCtrlPgDn, kAltPgDn},
        {kInsert, kCtrlInsert, kAltInsert}, {kDelete, kCtrlDelete, kAltDelete},
        {kCentre, 143, 0},
    };
    for (const Row& r : rows) {
        if (r.plain != plain) continue;
        if (held == Held::Ctrl) return r.ctrl;
        if (held == Held::Alt) return r.alt;
        return r.plain;
    }
    return 0;
}

int altScanCode(char key) {
    // Scan codes follow the keyboard rows: Q W E R T Y U I O P, A S D F G H J K L, Z X C V B N M.
    static const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const int firsts[] = {16, 30, 44};
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; rows[r][i] != '\0'; ++i) {
            if (rows[r][i] == c) return firsts[r] + i;
        }
    }
    // The digit row: Alt-1 ... Alt-9, Alt-0, Alt--, Alt-= are 120-131.
    static const char digitRow[] = "1234567890-=";
    if (c != '\0') {
        if (const char* d = std::strchr(digitRow, c)) return 120 + static_cast<int>(d - digitRow);
    }
    switch (c) {
        case '[': return 26;
        case ']': return 27;
        case ';': return 39;
        case '\'': return 40;
        case '`': return 41;
        case '\\': return 43;
        case ',': return 51;
        case '.': return 52;
        case '/': return 53;
        case '\r': return 28;
        case '\b':
        case 127: return 14;
        default: return 0;
    }
}

}  // namespace rp::keys
