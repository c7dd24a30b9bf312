/*
 * Converts text between code page 437 and UTF-8, with Unicode code points as the step between
 * them. One table of the upper 128 characters serves both directions: it is indexed going to
 * Unicode and searched coming back, while ASCII passes through unchanged. Going to UTF-8 loses
 * nothing; coming back, whatever cannot be decoded or has no byte in the table is skipped and
 * counted.
 */
#include "platform/cp437.h"

namespace rp::cp437 {

namespace {

// Bytes 128-255.
constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Picks the length by the size of the code point, with six bits in each byte after the first. 0xE9
// takes two bytes: 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 character at `i`, moving `i` past it; -1 for an invalid sequence (one
// byte is consumed then).
long decodeUtf8(const std::string& s, size_t& i) {
    // Moving `i` at once means every failure below has consumed just this byte. The caller must
    // pass an index inside the text.
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int more = 0;
    char32_t c = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        more = 1, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        more = 2, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        more = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        return -1;
    }
    // A separate index looks ahead, so a broken sequence does not swallow the valid character
    // after it: in C3 41 only C3 is lost and "A" is read next.
    size_t j = i;
    for (int k = 0; k < more; ++k, ++j) {
        if (j >= s.size()) return -1;
        const auto b = static_cast<unsigned char>(s[j]);
        if ((b & 0xC0) != 0x80) return -1;
        c = (c << 6) | (b & 0x3F);
    }
    // Refuses overlong forms (C0 80 would decode to 0, below the minimum 0x80), surrogates and
    // values beyond Unicode's range.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
    i = j;
    return static_cast<long>(c);
}

}  // namespace

char32_t toUnicode(unsigned char byte) { return byte < 128 ? byte : kHigh[byte - 128]; }

// Searches the table by position: 0x2500 stands at index 68 and gives byte 196. Callers must test
// for -1 before narrowing the result to a char.
int fromUnicode(char32_t ch) {
    if (ch < 128) return static_cast<int>(ch);
    for (int i = 0; i < 128; ++i) {
        if (kHigh[i] == ch) return 128 + i;
    }
    return -1;
}

std::string toUtf8(const std::string& cp437Text) {
    std::string out;
    out.reserve(cp437Text.size());
    for (char ch : cp437Text) appendUtf8(out, toUnicode(static_cast<unsigned char>(ch)));
    return out;
}

std::string fromUtf8(const std::string& utf8Text, size_t* dropped) {
    std::string out;
    size_t lost = 0;
    // The loop has no increment of its own; decodeUtf8 moves `i` by at least one byte even on
    // failure, which guarantees that it ends.
    for (size_t i = 0; i < utf8Text.size();) {
        const long c = decodeUtf8(utf8Text, i);
        const int b = c < 0 ? -1 : fromUnicode(static_cast<char32_t>(c));
        if (b < 0) {
            // Counts one per invalid byte but one per valid character that has no equivalent,
            // however many bytes that character took.
            ++lost;
        } else {
            out += static_cast<char>(b);
        }
    }
    // Overwrites the caller's count instead of adding to it, and sets 0 when nothing was lost.
    if (dropped) *dropped = lost;
    return out;
}

}  // namespace rp::cp437
