// The satellite page's key loop (Alt-P).
#pragma once

namespace rp {
class Program;
}

namespace rp::satellite {

class SatelliteService;

// Shows the satellite page in the help area and runs its keys until Esc; page 1 of the help
// comes back.
void RunSatellitePage(Program& p, SatelliteService& s);

}  // namespace rp::satellite
