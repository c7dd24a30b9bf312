// The station: its locator or coordinates, its place on the WGS-84 ellipsoid, sidereal time.
#include "orbit/station.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace rp::orbit {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kDeg = kPi / 180.0;

// WGS-84.
constexpr double kWgs84A = 6378.137;  // km
// Flattening, (a - b) / a. The squared eccentricity that stationPosition needs follows from it as
// f(2 - f), about 0.006694.
constexpr double kWgs84F = 1.0 / 298.257223563;

constexpr double kMinHeightM = -500.0;
constexpr double kMaxHeightM = 9000.0;

// Each pair of characters narrows the cell: lon and lat hold its south-west corner, lonSize and
// latSize its current extent in degrees. JO62 has its corner at 12 E, 52 N; QM adds 16 * 2/24 and
// 12 * 1/24 degrees, and half a cell more gives the centre, 52.5208 N, 13.375 E.
std::optional<Station> fromLocator(const std::string& text, std::string& error) {
    const size_t n = text.size();
    if (n != 4 && n != 6 && n != 8) {
        error = "the locator \"" + text + "\" has " + std::to_string(n) +
                " characters; a Maidenhead locator has 4, 6 or 8 (JO62, JO62QM, JO62QM15)";
        return std::nullopt;
    }
    std::string s = text;
    // Only the copy is folded to upper case, so messages quote the locator as typed. The cast
    // matters because toupper is undefined for negative char values.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto bad = [&](const char* what) {
        error = "the locator \"" + text + "\" is not one: " + what;
        return std::nullopt;
    };
    if (s[0] < 'A' || s[0] > 'R' || s[1] < 'A' || s[1] > 'R') return bad("its field (characters 1-2) must be letters A-R");
    if (!std::isdigit(static_cast<unsigned char>(s[2])) || !std::isdigit(static_cast<unsigned char>(s[3]))) {
        return bad("its square (characters 3-4) must be digits");
    }
    double lon = (s[0] - 'A') * 20.0 - 180.0 + (s[2] - '0') * 2.0;
    double lat = (s[1] - 'A') * 10.0 - 90.0 + (s[3] - '0') * 1.0;
    double lonSize = 2.0, latSize = 1.0;
    if (n >= 6) {
        if (s[4] < 'A' || s[4] > 'X' || s[5] < 'A' || s[5] > 'X') {
            return bad("its subsquare (characters 5-6) must be letters A-X");
        }
        lonSize /= 24.0;
        latSize /= 24.0;
        lon += (s[4] - 'A') * lonSize;
        lat += (s[5] - 'A') * latSize;
    }
    if (n == 8) {
        if (!std::isdigit(static_cast<unsigned char>(s[6])) || !std::isdigit(static_cast<unsigned char>(s[7]))) {
            return bad("its extended square (characters 7-8) must be digits");
        }
        lonSize /= 10.0;
        latSize /= 10.0;
        lon += (s[6] - '0') * lonSize;
        lat += (s[7] - '0') * latSize;
    }
    // The corner plus half the last cell size is the centre, whichever length was given. A locator
    // carries no height, so it stays 0.
    return Station{lat + latSize / 2.0, lon + lonSize / 2.0, 0.0};
}

// True only if the whole text is one finite number. strtod would skip leading blanks and stop
// quietly at trailing characters, so both are tested here; isfinite turns away "nan", "inf" and
// overflow. `out` may be written even when the result is false.
bool number(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out) && !std::isspace(static_cast<unsigned char>(text[0]));
}

}  // namespace

std::optional<Station> parseStation(const std::string& text, std::string& error) {
    if (text.find(',') == std::string::npos) return fromLocator(text, error);
    std::string parts[3];
    size_t count = 0, start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // A fourth part has no slot in `parts`, so the count goes to 4 and the loop ends before
        // anything is stored. "1,2,3" leaves earlier, at its missing comma, with count 3.
        if (count == 3) {
            count = 4;
            break;
        }
        parts[count++] = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (count < 2 || count > 3) {
        error = "\"" + text + "\" is neither a locator nor LAT,LON[,HEIGHT] (52.52,13.40,40)";
        return std::nullopt;
    }
    Station st;
    // number() runs first because a NaN would pass the range comparison. It also refuses an empty
    // part, so "52.52," fails at the longitude.
    if (!number(parts[0], st.latitudeDeg) || std::fabs(st.latitudeDeg) > 90.0) {
        error = "the latitude \"" + parts[0] + "\" is not a number of degrees from -90 to 90";
        return std::nullopt;
    }
    if (!number(parts[1], st.longitudeDeg) || std::fabs(st.longitudeDeg) > 180.0) {
        error = "the longitude \"" + parts[1] + "\" is not a number of degrees from -180 to 180";
        return std::nullopt;
    }
    if (count == 3) {
        if (!number(parts[2], st.heightM)) {
            error = "the height \"" + parts[2] + "\" is not a number of metres";
            return std::nullopt;
        }
        if (st.heightM < kMinHeightM || st.heightM > kMaxHeightM) {
            error = "the height " + parts[2] + " m is not one of a station on the ground (-500 to 9000 m)";
            return std::nullopt;
        }
    }
    return st;
}

void stationPosition(const Station& st, double out[3]) {
    const double e2 = kWgs84F * (2.0 - kWgs84F);
    const double lat = st.latitudeDeg * kDeg;
    const double lon = st.longitudeDeg * kDeg;
    const double sinLat = std::sin(lat);
    // Radius of curvature in the prime vertical: 6378.137 km at the equator, about 6399.594 km at
    // the poles. The factor 1 - e2 on the z axis brings the latter down to the polar radius, about
    // 6356.752 km.
    const double n = kWgs84A / std::sqrt(1.0 - e2 * sinLat * sinLat);
    const double h = st.heightM / 1000.0;
    out[0] = (n + h) * std::cos(lat) * std::cos(lon);
    out[1] = (n + h) * std::cos(lat) * std::sin(lon);
    out[2] = (n * (1.0 - e2) + h) * sinLat;
}

double gmst(double jdut1) {
    const double tut1 = (jdut1 - 2451545.0) / 36525.0;
    // 876600 * 3600 is the seconds in a Julian century, which keeps the turn of the day itself in
    // the sum. At JD 2451545.0 only 67310.54841 s remain, or about 280.46 degrees.
    double temp = -6.2e-6 * tut1 * tut1 * tut1 + 0.093104 * tut1 * tut1 +
                  (876600.0 * 3600 + 8640184.812866) * tut1 + 67310.54841;  // seconds
    temp = std::fmod(temp * kDeg / 240.0, kTwoPi);  // 360/86400 = 1/240, to degrees, to radians
    // fmod keeps the sign of its argument, so dates with a negative sum need one turn added.
    if (temp < 0.0) temp += kTwoPi;
    return temp;
}

double gmstRate(double jdut1) {
    const double t = (jdut1 - 2451545.0) / 36525.0;
    // Derivative of the polynomial in gmst. Its whole-turns term becomes the 1.0 below, so the
    // result is about 7.2921e-5 rad/s; a change to the coefficients there belongs here too.
    const double dg = 8640184.812866 + (0.093104 * 2.0 + (-6.2e-6 * 3.0) * t) * t;  // s per century
    return (1.0 + dg / (86400.0 * 36525.0)) * kTwoPi / 86400.0;
}

}  // namespace rp::orbit
