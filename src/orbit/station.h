// The station on the WGS-84 ellipsoid: given as a Maidenhead locator or as latitude,
// longitude and height; its place in the earth-fixed frame and the look angles from it.
#pragma once

#include <optional>
#include <string>

namespace rp::orbit {

struct Station {
    double latitudeDeg = 0;   // geodetic, north positive
    double longitudeDeg = 0;  // east positive
    double heightM = 0;       // above the ellipsoid
};

// A locator of 4, 6 or 8 characters (JO62, JO62qm, JO62qm15; letters in either case) gives
// the centre of its square; "LAT,LON" or "LAT,LON,HEIGHT" (degrees, metres; "52.52,13.40,40")
// gives the point. Nothing, and `error` set, for anything else: a locator of another length
// or outside its letters and digits, a latitude beyond +-90, a longitude beyond +-180, a
// height below -500 m or above 9000 m.
std::optional<Station> parseStation(const std::string& text, std::string& error);

// Earth-fixed position (WGS-84), km.
void stationPosition(const Station& station, double out[3]);

// Greenwich mean sidereal time (IAU 1982, as the SGP4 authors compute it) for a Julian
// date of UT1, radians 0..2pi; and its rate, radians per second.
double gmst(double julianDateUt1);
double gmstRate(double julianDateUt1);

}  // namespace rp::orbit
