/*
 * Checks a reply against a table of fixed positions and reads the frequency out of it, which
 * relies on the check having passed.
 */
#include "info_reply.h"

namespace rigsim {

namespace {

struct Field {
    const char* name;
    std::size_t at, width;  // counted from 0 at the "I"
    const char* allowed;    // characters the field may hold
};

constexpr const char* kDigits = "0123456789";

// The fields follow each other without a gap from 2 to 36, and the check stops at the first bad
// one, so the order decides which name is returned.
constexpr Field kFields[] = {
    {"frequency", 2, 11, kDigits},
    {"step", 13, 5, kDigits},
    {"RIT sign", 18, 1, "+-"},
    {"RIT offset", 19, 4, kDigits},
    {"RIT on", 23, 1, "01"},
    {"unused", 24, 2, kDigits},
    {"memory channel", 26, 2, kDigits},
    {"transmit", 28, 1, "01"},
    {"mode", 29, 1, "1234567"},
    {"function", 30, 1, "012"},
    {"scan", 31, 1, "01"},
    {"split", 32, 1, "01"},
    {"tone", 33, 1, "01"},
    {"tone number", 34, 2, kDigits},
    {"offset", 36, 1, "012"},
};

}  // namespace

std::string InfoReplyFault(std::string_view reply) {
    // The length comes first because the later tests index up to 37.
    if (reply.size() != 38) return "length";
    if (reply.substr(0, 2) != "IF") return "code";
    if (reply[37] != ';') return "terminator";
    for (const Field& f : kFields)
        for (std::size_t i = f.at; i < f.at + f.width; ++i)
            if (std::string_view(f.allowed).find(reply[i]) == std::string_view::npos) return f.name;
    return "";
}

// Nothing is checked here: a non-digit would give a wrong number.
std::uint64_t InfoReplyHz(std::string_view reply) {
    std::uint64_t hz = 0;
    for (char c : reply.substr(2, 11)) hz = hz * 10 + static_cast<std::uint64_t>(c - '0');
    return hz;
}

}  // namespace rigsim
