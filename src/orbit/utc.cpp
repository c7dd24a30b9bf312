// ISO 8601 times in UTC, by the proleptic Gregorian calendar (no leap seconds, as the Unix
// clock counts).
#include "orbit/utc.h"

#include <cmath>
#include <cstdio>

namespace rp::orbit {

namespace {

// Counts days from 1970-01-01 with the year starting in March, so a leap day falls at the year's
// end and shifts no later month. 1970-01-01 becomes day 306 of year 1969: era 4, yoe 369, doe
// 135080, and 4 * 146097 + 135080 - 719468 = 0.
long daysFromCivil(long y, long m, long d) {
    y -= m <= 2;
    // Division truncates toward zero; the 399 makes it round down for negative years, so yoe stays
    // within 0-399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(long z, long& y, long& m, long& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    // The corrections take out the leap days before dividing by 365. On the last day of an era,
    // 146096, the final term keeps the result at 399 instead of 400.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Takes exactly n decimal digits, so signs and blanks fail; `out` is written only on success.
bool digits(const std::string& s, size_t at, size_t n, long& out) {
    if (at + n > s.size()) return false;
    long v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

}  // namespace

std::optional<double> parseUtc(const std::string& s) {
    long y, mo, d, h = 0, mi = 0, se = 0;
    // The length test must come before s[4] and s[7] are read.
    if (!digits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
        !digits(s, 8, 2, d)) {
        return std::nullopt;
    }
    size_t at = 10;
    if (at < s.size() && (s[at] == 'T' || s[at] == 't' || s[at] == ' ')) {
        if (!digits(s, at + 1, 2, h) || at + 3 >= s.size() || s[at + 3] != ':' || !digits(s, at + 4, 2, mi)) {
            return std::nullopt;
        }
        at += 6;
        if (at < s.size() && s[at] == ':') {
            if (!digits(s, at + 1, 2, se)) return std::nullopt;
            at += 3;
        }
    }
    if (at < s.size() && (s[at] == 'Z' || s[at] == 'z')) ++at;
    // Leftover text refuses the whole input, a zone offset such as "+01:00" included.
    if (at != s.size()) return std::nullopt;
    if (y < 1957 || y > 2199 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || se > 59) return std::nullopt;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month indexes the table, so its range has to be checked first.
    if (d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0)) return std::nullopt;
    return static_cast<double>(daysFromCivil(y, mo, d)) * 86400.0 + h * 3600.0 + mi * 60.0 + se;
}

std::string formatUtc(double unixSeconds) {
    const long long t = std::llround(unixSeconds);
    long long days = t / 86400;
    long long rest = t % 86400;
    // Times before 1970 leave a negative remainder: -1 becomes day -1 with 86399 seconds,
    // 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    long y, m, d;
    civilFromDays(static_cast<long>(days), y, m, d);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ldT%02lld:%02lld:%02lldZ", y, m, d, rest / 3600, rest / 60 % 60,
                  rest % 60);
    return buf;
}

}  // namespace rp::orbit
