// Finding a satellite by what the operator calls it: its catalog number, its name in the
// element file ("ISS (ZARYA)", or the part outside or inside the brackets: "ISS", "ZARYA"),
// or its name in the transponder table ("AO-7" for the element file's "AO-07"). Letters in
// either case; a number inside a name matches with or without leading zeros.
#pragma once

#include <string>
#include <vector>

#include "orbit/elements.h"
#include "orbit/transponders.h"

namespace rp::orbit {

// The element set asked for, or nullptr. Where several sets have the catalog number, the
// newest epoch wins.
const ElementSet* findSatellite(const std::vector<ElementSet>& sets, const TransponderTable& table,
                                const std::string& query);

// The newest set of a catalog number, or nullptr.
const ElementSet* findCatalog(const std::vector<ElementSet>& sets, long catalogNumber);

}  // namespace rp::orbit
