// What makes a logbook entry a satellite contact: the satellite the page tracks, and where
// both its links stand in the satellite's own frame.
#pragma once

#include <optional>

#include "core/logbook_entry.h"
#include "satellite/service.h"

namespace rp::satellite {

// The contact a logbook entry completed at `now` (the satellite clock) would be: nothing while
// no satellite is tracked, or while the one tracked has no uplink (a beacon).
std::optional<SatelliteContact> ContactNow(SatelliteService& service, double now);

}  // namespace rp::satellite
