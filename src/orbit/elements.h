// Two-line element sets, as NORAD publishes them and as the amateur-satellite lists carry
// them: a name line and two lines of 69 columns (three lines a satellite), or the two lines
// alone, when the satellite goes by its catalog number. Text in, sets and reports out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rp::orbit {

struct ElementSet {
    std::string name;       // the name line, trimmed; the catalog number where there was none
    long catalogNumber = 0; // 1-99999, or 100000-339999 written in the Alpha-5 form (A0000)
    std::string designator; // international designator, as written (may be blank)
    int epochYear = 0;      // four digits
    double epochDay = 0;    // day of the year and its fraction, 1.0 = 1 January 0h UTC
    double epochUnix = 0;   // the epoch, seconds since the Unix epoch (UTC)
    double meanMotionDot = 0;   // first derivative of the mean motion / 2, rev/day^2
    double meanMotionDdot = 0;  // second derivative / 6, rev/day^3
    double bstar = 0;           // drag term, 1/earth radii
    double inclinationDeg = 0;
    double raanDeg = 0;         // right ascension of the ascending node
    double eccentricity = 0;
    double argPerigeeDeg = 0;
    double meanAnomalyDeg = 0;
    double meanMotion = 0;      // revolutions per day (Kozai mean motion)
    long revolution = 0;        // revolution number at epoch
    std::string line1, line2;   // the lines as read (69 columns)
};

// A line that could not be used: its number in the text (from 1) and why.
struct ElementReport {
    size_t line = 0;
    std::string text;
};

struct ElementFile {
    std::vector<ElementSet> sets;
    std::vector<ElementReport> reports;
};

// Every element set in `text`. Blank lines and lines starting with '#' are skipped. Each of
// the two lines must have its line number, matching catalog numbers, digits and signs where
// its columns want them, and the right checksum (the digits' sum, each '-' counting 1, modulo
// 10, in column 69); a set that fails is reported by line number and left out, and reading
// goes on with the next line. Columns beyond 69 are ignored; a line shorter than 69 is an
// error. A name line followed by no element lines is reported.
ElementFile readElements(const std::string& text);

// One set from its name (may be empty: the catalog number is taken) and its two lines, with
// every check readElements makes; `verifyChecksum` false leaves out the checksums only (the
// published verification sets carry wrong ones on purpose). Nothing, and `error` set to the
// line ("line 1: ..." or "line 2: ...") and why, where a check fails.
bool parseElementSet(const std::string& name, const std::string& line1, const std::string& line2,
                     ElementSet& out, std::string& error, bool verifyChecksum = true);

// One line's checksum (columns 1-68).
int checksum(const std::string& line);

// Seconds since the Unix epoch for a two-digit or four-digit year and a day of the year with
// its fraction (1.0 = 1 January, 0h). Years 57-99 are 1957-1999, 00-56 2000-2056.
double epochToUnix(int year, double dayOfYear);

// The Julian date of a time in seconds since the Unix epoch.
inline double julianDate(double unixSeconds) { return unixSeconds / 86400.0 + 2440587.5; }

}  // namespace rp::orbit
