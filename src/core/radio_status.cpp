/*
 * Cuts an information reply into the text fields of the radio's status. A short reply gives short
 * or empty fields instead of an exception. The frequency field must be cut before the frequency
 * text, which is built from it.
 */
#include "core/radio_status.h"

#include <cctype>

namespace rp {

std::string chars(const std::string& s, size_t from, size_t to) {
    // Without this check a `from` of 0 would wrap around in the subtraction below and substr would
    // throw.
    if (from < 1 || from > s.size() || to < from) return "";
    return s.substr(from - 1, to - from + 1);
}

std::string charAt(const std::string& s, size_t at) { return chars(s, at, at); }

std::string memoryChannelOf(const std::string& L) {
    // A reply of 37 characters gives characters 27 and 28.
    if (L.size() >= 11) return L.substr(L.size() - 11, 2);
    return L.size() == 10 ? L.substr(0, 1) : "";
}

long numericValue(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    long v = 0;
    bool any = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        // Stops at nine digits so that the value fits a 32-bit long: 1234567890 gives 123456789,
        // the last digit skipped.
        if (v < 100000000) v = v * 10 + (s[i] - '0');
        any = true;
        ++i;
    }
    return any ? v : 0;
}

}  // namespace rp

namespace rp {

std::string buildFrequencyText(const std::string& t, const std::string& info) {
    // The leading zero is left out: field 01443900 becomes 1443900, shown as 144.390.0.
    if (!t.empty() && t[0] == '0') {
        const std::string u = chars(info, 5, 11);
        return chars(u, 1, 3) + "." + chars(u, 4, 6) + "." + chars(u, 7, 7);
    }
    if (t.size() == 8) return t.substr(0, 4) + "." + t.substr(4, 3) + "." + t.substr(7, 1);
    const std::string last = t.empty() ? "" : t.substr(t.size() - 1);
    return chars(t, 1, 3) + "." + chars(t, 4, 6) + "." + last;
}

void deriveAllFields(RadioStatus& s) {
    const std::string& L = s.lastInfoReply;
    s.frequencyDigits = chars(L, 3, 13);
    s.frequencyField = chars(L, 4, 11);
    s.frequencyText = buildFrequencyText(s.frequencyField, L);
    s.functionDigit = charAt(L, 31);
    s.memoryChannel = memoryChannelOf(L);
    s.modeDigit = charAt(L, 30);
    s.splitFlag = charAt(L, 33);
    s.toneFlag = charAt(L, 34);
    s.toneNumber = chars(L, 35, 36);
    s.offsetDigit = charAt(L, 37);
    s.ritFlag = charAt(L, 24);
}

}  // namespace rp
