/*
 * Builds the satellite part of a logbook entry from the tracker's view at the given moment, or
 * gives nothing.
 */
#include "satellite/contact.h"

#include <cmath>

namespace rp::satellite {

std::optional<SatelliteContact> ContactNow(SatelliteService& service, double now) {
    const Tracker& tracker = service.tracker();
    const int chosen = service.page().chosen();
    if (!tracker.tracking() || !tracker.transponder() || !tracker.transponder()->hasUplink()) return std::nullopt;
    // The page's choice is an index that may be negative or beyond the list, so it is checked
    // before use.
    if (chosen < 0 || static_cast<size_t>(chosen) >= service.satellites().size()) return std::nullopt;
    const View v = tracker.view(now);
    SatelliteContact c;
    c.satellite = service.satellites()[static_cast<size_t>(chosen)].name;
    c.uplinkHz = std::llround(v.upSatHz);
    c.downlinkHz = std::llround(v.downSatHz);
    return c;
}

}  // namespace rp::satellite
