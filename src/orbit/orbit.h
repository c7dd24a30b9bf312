// Where a satellite stands in the station's sky: the look (azimuth, elevation, range, range
// rate) at a moment, the next pass over the station, and the Doppler shift of its radio links.
// Everything here is arithmetic: the element sets come in as values (orbit/elements.h reads
// them from text), time is passed in as seconds since the Unix epoch, UTC.
//
//   const orbit::Observer sat(elementSet, station);       // once per set and station
//   orbit::LookFunction look = sat.function();            // or sat.look(t) directly
//   if (auto l = look(now)) point(l->azimuthDeg, l->elevationDeg),
//                           tune(orbit::downlinkHeardHz(down, l->rangeRateKmS));
//   orbit::PassSearch next = orbit::nextPass(sat, now, now + 86400);
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "orbit/elements.h"
#include "orbit/sgp4.h"
#include "orbit/station.h"

namespace rp::orbit {

// The satellite as the station sees it. Azimuth from north through east, 0 to 360; elevation
// above the station's horizon plane (geodetic, no refraction), -90 to 90; range in km; range
// rate in km/s, positive while the satellite moves away.
struct Look {
    double azimuthDeg = 0;
    double elevationDeg = 0;
    double rangeKm = 0;
    double rangeRateKmS = 0;
};

// A look, or why there is none (the orbit decayed, the elements cannot be propagated).
struct LookResult {
    Look look;
    Sgp4Error error = Sgp4Error::None;
    bool ok() const { return error == Sgp4Error::None; }
};

// The look of one satellite from one station as a plain function of time (seconds since the
// Unix epoch, UTC): nothing where the orbit cannot be propagated at that time.
using LookFunction = std::function<std::optional<Look>(double unixSeconds)>;

// One satellite seen from one station.
class Observer {
public:
    // Fails (ok() false, error() tells) where the elements cannot start a propagation.
    Observer(const ElementSet& elements, const Station& station);
    bool ok() const { return propagator_.error() == Sgp4Error::None; }
    Sgp4Error error() const { return propagator_.error(); }
    const ElementSet& elements() const { return elements_; }
    const Station& station() const { return station_; }

    LookResult at(double unixSeconds) const;
    std::optional<Look> look(double unixSeconds) const;
    // A copy of this observer as a LookFunction.
    LookFunction function() const;
    // Days from the elements' epoch to `unixSeconds` (negative before it).
    double ageDays(double unixSeconds) const;

private:
    ElementSet elements_;
    Station station_;
    Propagator propagator_;
    // The station's place in the earth-fixed frame (km) and the sines and cosines of its
    // latitude and longitude, worked out once for every look.
    double stationKm_[3] = {0, 0, 0};
    double sinLat_ = 0, cosLat_ = 1, sinLon_ = 0, cosLon_ = 1;
};

// A pass: the satellite above `minElevationDeg` from AOS to LOS. TCA is the closest approach
// (least range, where the range rate and so the Doppler shift cross zero); the maximum
// elevation is searched for separately. Times in seconds since the Unix epoch, UTC; AOS,
// LOS and TCA found to within 0.01 s.
struct Pass {
    double aos = 0;
    double tca = 0;
    double los = 0;
    double aosAzimuthDeg = 0;
    double losAzimuthDeg = 0;
    double maxElevationDeg = 0;
    double maxElevationTime = 0;
};

enum class PassStatus {
    Found,       // `pass` holds the next one
    None,        // no pass in the window (it stays below, or its next one comes later)
    NeverRises,  // its orbit never brings it above the elevation at this station (out of reach,
                 // a geostationary satellite below the horizon)
    AlwaysUp,    // above the elevation for the whole window (a geostationary satellite in view)
    Failed,      // the propagation failed on the way (decay): `error` tells
};

struct PassSearch {
    PassStatus status = PassStatus::None;
    Pass pass;
    Sgp4Error error = Sgp4Error::None;
};

// The first pass whose LOS comes after `from` and whose AOS comes before `until`. A pass
// under way at `from` is given whole, with its AOS before `from`; an AOS or LOS that lies
// beyond the window is still found (the search runs on up to one orbit beyond it).
PassSearch nextPass(const Observer& observer, double from, double until, double minElevationDeg = 0);

// Every pass as nextPass finds them, in time order; `status` says why the list ends
// (None when the window was searched to its end).
std::vector<Pass> passes(const Observer& observer, double from, double until, double minElevationDeg,
                         PassSearch* status = nullptr);

// Doppler. `rangeRateKmS` positive while the satellite moves away.
constexpr double kSpeedOfLightKmS = 299792.458;
// The frequency the station hears of a downlink the satellite sends on `hz`: f(1 - rdot/c).
double downlinkHeardHz(double hz, double rangeRateKmS);
// The frequency to send so that the satellite hears `hz`: f / (1 - rdot/c).
double uplinkToSendHz(double hz, double rangeRateKmS);

}  // namespace rp::orbit
