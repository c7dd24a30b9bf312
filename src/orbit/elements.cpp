// The two-line element format: fixed columns, numbers with assumed decimal points and
// exponents, a checksum in column 69.
#include "orbit/elements.h"

#include "orbit/utc.h"
#include "platform/printable.h"

#include <cmath>
#include <cstdlib>

namespace rp::orbit {

namespace {

// A plain range test, so the answer depends on neither the locale nor the sign of char.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Columns `first` to `last` (1-based, inclusive) of `line`.
std::string columns(const std::string& line, size_t first, size_t last) {
    // Columns 3-7 become substr(2, 5). A line that ends before `first` - 1 characters makes substr
    // throw, so checkLine tests the length before anything is cut out.
    return line.substr(first - 1, last - first + 1);
}

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// A whole number right-aligned in its columns: blanks first, then digits.
bool parseWhole(const std::string& field, long& out) {
    // A blank after the first digit fails the field, as does an empty or all-blank one; `out` is
    // then left untouched. The fields read here have at most seven columns, so the value can't
    // overflow a long.
    size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    if (i == field.size()) return false;
    long v = 0;
    for (; i < field.size(); ++i) {
        if (!isDigit(field[i])) return false;
        v = v * 10 + (field[i] - '0');
    }
    out = v;
    return true;
}

// A decimal number in its columns, blanks around it: [+-]digits[.digits] or [+-].digits.
bool parseDecimal(const std::string& field, double& out) {
    // The characters are checked by hand because strtod alone would also take exponents, hex,
    // "inf" and "nan", or stop quietly at the first character it can't read.
    const std::string t = trim(field);
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (isDigit(t[i])) {
            ++digits;
        } else if (t[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Refuses a lone sign or point, which the loop above lets through.
    if (digits == 0) return false;
    out = std::strtod(t.c_str(), nullptr);
    return std::isfinite(out);
}

// The format's packed exponent number, 8 columns: a sign (blank, + or -), five digits with
// the decimal point before them (blanks before the digits count as zeros), the exponent's
// sign and digit: " 28098-4" is 0.28098e-4.
bool parseExponent(const std::string& field, double& out) {
    // Indexes 0 to 7 are read without a length test; the callers pass exactly eight columns of a
    // line that checkLine has measured.
    const char sign = field[0];
    if (sign != ' ' && sign != '+' && sign != '-') return false;
    long mantissa = 0;
    bool seenDigit = false;
    for (size_t i = 1; i <= 5; ++i) {
        const char c = field[i];
        // Blanks count only ahead of the digits; one between digits fails the digit test below.
        if (c == ' ' && !seenDigit) continue;
        if (c == '.' && i == 1) continue;  // some publishers write the point
        if (!isDigit(c)) return false;
        seenDigit = true;
        mantissa = mantissa * 10 + (c - '0');
    }
    const char esign = field[6];
    if (esign != '+' && esign != '-' && esign != ' ') return false;
    if (!isDigit(field[7])) return false;
    if (!seenDigit) return false;
    const int exponent = (esign == '-' ? -1 : 1) * (field[7] - '0');
    // For " 28098-4" the mantissa is 28098 and the exponent -4: 28098 * 1e-5 * 1e-4 = 0.000028098.
    out = (sign == '-' ? -1.0 : 1.0) * mantissa * 1e-5 * std::pow(10.0, exponent);
    return true;
}

// The catalog number in columns 3-7: five digits (blanks before them allowed), or Alpha-5,
// a letter (A-Z without I and O, A = 10) and four digits.
bool parseCatalog(const std::string& field, long& out) {
    const char c = field[0];
    if (c >= 'A' && c <= 'Z' && c != 'I' && c != 'O') {
        long rest = 0;
        const std::string digits = field.substr(1);
        for (char d : digits) {
            if (!isDigit(d)) return false;
        }
        rest = std::atol(digits.c_str());
        int value = c - 'A' + 10;
        if (c > 'I') --value;
        if (c > 'O') --value;
        out = value * 10000L + rest;
        return true;
    }
    return parseWhole(field, out) && out > 0;
}

// The line's common checks: its length, its number, the checksum and the catalog number.
bool checkLine(const std::string& line, char number, bool verifyChecksum, long& catalog, std::string& why) {
    // Must stay the first test: column 69 and the fixed columns cut out later are read without
    // looking at the length again. Longer lines pass, and what follows column 69 is ignored.
    if (line.size() < 69) {
        why = "too short: " + std::to_string(line.size()) + " characters where 69 are wanted";
        return false;
    }
    if (line[0] != number || line[1] != ' ') {
        why = std::string("does not begin with \"") + number + " \"";
        return false;
    }
    if (verifyChecksum) {
        if (!isDigit(line[68])) {
            why = "column 69 holds no checksum digit";
            return false;
        }
        const int want = line[68] - '0';
        const int sum = checksum(line);
        if (sum != want) {
            why = "checksum " + std::to_string(want) + " in column 69, but the line sums to " + std::to_string(sum);
            return false;
        }
    }
    if (!parseCatalog(columns(line, 3, 7), catalog)) {
        why = "columns 3-7 hold no catalog number: \"" + columns(line, 3, 7) + "\"";
        return false;
    }
    return true;
}

// A field that must read, or the reason.
struct Field {
    // Goes into the error text in brackets after the column numbers, which are 1-based and
    // inclusive as columns() takes them.
    const char* what;
    size_t first, last;
};

std::string fieldError(const std::string& line, const Field& f) {
    return std::string("columns ") + std::to_string(f.first) + "-" + std::to_string(f.last) + " (" + f.what +
           ") are not a number: \"" + columns(line, f.first, f.last) + "\"";
}

bool decimalField(const std::string& line, const Field& f, double& out, std::string& why) {
    if (parseDecimal(columns(line, f.first, f.last), out)) return true;
    why = fieldError(line, f);
    return false;
}

// Both ends of the range are allowed, so an angle of exactly 360 is kept as it is and not turned
// into 0.
bool angleField(const std::string& line, const Field& f, double max, double& out, std::string& why) {
    if (!decimalField(line, f, out, why)) return false;
    if (out < 0 || out > max) {
        why = std::string("columns ") + std::to_string(f.first) + "-" + std::to_string(f.last) + " (" + f.what +
              ") are out of range: " + trim(columns(line, f.first, f.last));
        return false;
    }
    return true;
}

// Looks at the first two characters only. A damaged or short element line still counts as one
// here, so that checkLine can give the exact reason.
bool isElementLine(const std::string& line, char number) {
    return line.size() >= 2 && line[0] == number && line[1] == ' ';
}

std::string stripLineEnd(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

bool blankOrComment(const std::string& s) {
    const std::string t = trim(s);
    return t.empty() || t[0] == '#';
}

}  // namespace

// Digits add their value, each minus adds 1, everything else adds nothing. "1 25544" sums to 1 + 2
// + 5 + 5 + 4 + 4 = 21, so the result is 1. Column 69, the checksum itself, stays out of the sum.
int checksum(const std::string& line) {
    int sum = 0;
    for (size_t i = 0; i < 68 && i < line.size(); ++i) {
        if (isDigit(line[i])) sum += line[i] - '0';
        if (line[i] == '-') ++sum;
    }
    return sum % 10;
}

double epochToUnix(int year, double dayOfYear) {
    // Two-digit years turn over at 57: 56 is 2056, 57 is 1957. A four-digit year passes unchanged.
    if (year < 100) year += year < 57 ? 2000 : 1900;
    const auto newYear = parseUtc(std::to_string(year) + "-01-01");
    // Day 1.0 is midnight at the start of 1 January, hence the minus one: day 32.5 lies 31.5 *
    // 86400 = 2721600 seconds after New Year, at noon on 1 February.
    return (newYear ? *newYear : 0.0) + (dayOfYear - 1.0) * 86400.0;
}

bool parseElementSet(const std::string& name, const std::string& l1, const std::string& l2, ElementSet& e,
                     std::string& error, bool verifyChecksum) {
    std::string why;
    long catalog1 = 0, catalog2 = 0;
    // readElements relies on this prefix: it tells the two lines apart by it and then cuts off its
    // eight characters. Change the wording in both places together.
    auto fail1 = [&](const std::string& w) { error = "line 1: " + w; return false; };
    auto fail2 = [&](const std::string& w) { error = "line 2: " + w; return false; };
    if (!checkLine(l1, '1', verifyChecksum, catalog1, why)) return fail1(why);
    if (!checkLine(l2, '2', verifyChecksum, catalog2, why)) return fail2(why);
    // Each line can pass its own checksum and still belong to another satellite, as when a line
    // has dropped out of a file.
    if (catalog1 != catalog2) {
        return fail2("catalog number " + std::to_string(catalog2) + " where line 1 has " + std::to_string(catalog1));
    }
    // Filled locally and moved to `e` at the very end, so a failure leaves the caller's set as it
    // was.
    ElementSet s;
    s.catalogNumber = catalog1;
    s.designator = trim(columns(l1, 10, 17));

    // Line 1.
    long year = 0;
    // parseWhole accepts leading blanks, but the year needs both digits: " 8" is refused, "08" is
    // 2008.
    if (!parseWhole(columns(l1, 19, 20), year) || columns(l1, 19, 20)[0] == ' ') {
        return fail1(fieldError(l1, {"epoch year", 19, 20}));
    }
    if (!decimalField(l1, {"epoch day", 21, 32}, s.epochDay, why)) return fail1(why);
    // The upper bound leaves room for the fraction of day 366, such as 366.99.
    if (s.epochDay < 1.0 || s.epochDay >= 367.0) {
        return fail1("columns 21-32 (epoch day) are out of range: " + trim(columns(l1, 21, 32)));
    }
    s.epochYear = static_cast<int>(year < 57 ? 2000 + year : 1900 + year);
    s.epochUnix = epochToUnix(s.epochYear, s.epochDay);
    if (!decimalField(l1, {"first derivative of the mean motion", 34, 43}, s.meanMotionDot, why)) return fail1(why);
    if (!parseExponent(columns(l1, 45, 52), s.meanMotionDdot)) {
        return fail1(fieldError(l1, {"second derivative of the mean motion", 45, 52}));
    }
    if (!parseExponent(columns(l1, 54, 61), s.bstar)) return fail1(fieldError(l1, {"drag term", 54, 61}));

    // Line 2.
    if (!angleField(l2, {"inclination", 9, 16}, 180.0, s.inclinationDeg, why)) return fail2(why);
    if (!angleField(l2, {"right ascension of the node", 18, 25}, 360.0, s.raanDeg, why)) return fail2(why);
    long ecc = 0;
    const std::string eccField = columns(l2, 27, 33);
    if (!parseWhole(eccField, ecc)) return fail2(fieldError(l2, {"eccentricity", 27, 33}));
    // The decimal point is assumed before the seven digits: "0006703" is 0.0006703. The value
    // therefore stays below 1.
    s.eccentricity = static_cast<double>(ecc) * 1e-7;
    if (!angleField(l2, {"argument of perigee", 35, 42}, 360.0, s.argPerigeeDeg, why)) return fail2(why);
    if (!angleField(l2, {"mean anomaly", 44, 51}, 360.0, s.meanAnomalyDeg, why)) return fail2(why);
    if (!decimalField(l2, {"mean motion", 53, 63}, s.meanMotion, why)) return fail2(why);
    if (!(s.meanMotion > 0.0)) return fail2("columns 53-63 (mean motion) are not above zero");
    const std::string rev = columns(l2, 64, 68);
    // An all-blank revolution number counts as 0, where parseWhole would fail it.
    if (trim(rev).empty()) {
        s.revolution = 0;
    } else if (!parseWhole(rev, s.revolution)) {
        return fail2(fieldError(l2, {"revolution number", 64, 68}));
    }

    s.name = trim(name);
    // In the three-line form the name line carries its own line number 0: "0 ISS" becomes "ISS". A
    // set left without a name is called by its catalog number.
    if (s.name.size() >= 2 && s.name[0] == '0' && s.name[1] == ' ') s.name = trim(s.name.substr(2));
    if (s.name.empty()) s.name = std::to_string(s.catalogNumber);
    MakeControlFree(s.name);
    s.line1 = l1.substr(0, 69);
    s.line2 = l2.substr(0, 69);
    e = std::move(s);
    return true;
}

ElementFile readElements(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(stripLineEnd(text.substr(start, end - start)));
        start = end + 1;
    }

    ElementFile file;
    // A report quotes what the file holds (a file fetched from a server, too) and goes to a
    // terminal: never a control.
    auto report = [&](size_t index, const std::string& why) { file.reports.push_back({index + 1, Printable(why)}); };
    size_t i = 0;
    while (i < lines.size()) {
        if (blankOrComment(lines[i])) {
            ++i;
            continue;
        }
        std::string name;
        // Kept because `i` moves on before the report is made.
        size_t nameLine = i;
        if (!isElementLine(lines[i], '1') && !isElementLine(lines[i], '2')) {
            name = lines[i];
            ++i;
            while (i < lines.size() && blankOrComment(lines[i])) ++i;
            // The line that stopped the search is not consumed. With two names in a row, the first
            // is reported and the second is tried as the name of the lines behind it.
            if (i >= lines.size() || !isElementLine(lines[i], '1')) {
                report(nameLine, "\"" + trim(name) + "\" is followed by no element lines");
                continue;
            }
        }
        if (!isElementLine(lines[i], '1')) {
            report(i, "a line 2 without its line 1");
            ++i;
            continue;
        }
        const size_t first = i;
        ++i;
        if (i >= lines.size() || !isElementLine(lines[i], '2')) {
            report(first, "line 1 is not followed by its line 2");
            continue;
        }
        const size_t second = i;
        ++i;
        ElementSet set;
        std::string error;
        // Both lines are already consumed, so a set that fails costs one report and reading goes
        // on behind it.
        if (parseElementSet(name, lines[first], lines[second], set, error)) {
            // Several sets of one satellite are all kept; findCatalog picks the newest epoch.
            file.sets.push_back(std::move(set));
        } else {
            report(error.rfind("line 2", 0) == 0 ? second : first, error.substr(8));
        }
    }
    return file;
}

}  // namespace rp::orbit
