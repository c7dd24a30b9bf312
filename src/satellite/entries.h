// The satellite page's list from the orbit part: the satellites of the transponder table that
// have element sets, each with its transponders in the radio's bands, its look from the station
// and its next pass.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orbit/elements.h"
#include "orbit/station.h"
#include "orbit/transponders.h"
#include "satellite/page.h"

namespace rp::satellite {

// One entry a catalog number of the table, in the table's order, for which an element set is
// there (the newest, where several are).
std::vector<SatelliteEntry> EntriesFor(const std::vector<orbit::ElementSet>& sets,
                                       const orbit::TransponderTable& table, const orbit::Station& station);

// Whether the radio can tune every frequency of the transponder (its uplink and downlink
// edges); only such a transponder is worked.
bool InTheRadiosBands(const orbit::Transponder& t);

// The satellites of `serve --track`: "FO-29,AO-7:2,SO-50:FM", names as the list gives them
// (case aside), each with the transponder chosen by its number from 1 or its name (the first
// where none is given). Each as (entry, transponder); nothing, and `error` set, for a name or
// a transponder the list does not have.
std::optional<std::vector<std::pair<int, int>>> ChooseTracked(const std::string& text,
                                                              const std::vector<SatelliteEntry>& entries,
                                                              std::string& error);

// A transponder of the table as the tracker works it.
Transponder FromTable(const orbit::Transponder& t);

}  // namespace rp::satellite
