// One contact of the logbook and the list of them, as the program holds them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rp {

// A contact made through a satellite: the one tracked when the entry was completed, and both
// links where the satellite hears and answers (its own frame, to the hertz: the frequencies
// of the transponder's passband, not the Doppler-shifted ones the radio held).
struct SatelliteContact {
    std::string satellite;  // as the transponder table names it, e.g. SO-50
    long long uplinkHz = 0;
    long long downlinkHz = 0;
};

struct LogbookEntry {
    std::string callsign;   // as typed: never empty, never a comma
    std::string frequency;  // the panel's frequency text, e.g. 144.390.0; empty before any reply
    std::string mode;       // LSB USB CW FM AM FSK CW-N, or empty
    std::string date;       // mm-dd-yyyy
    std::string time;       // hh:mm:ss
    std::string report;     // 1 to 10 characters, never a comma
    std::string notes;      // at most 60 characters, commas turned into blanks
    // Kept beside the logbook (logbook.sat), never in its line.
    std::optional<SatelliteContact> satellite;
};

// The entries in the order made (or read), numbered from 0. It grows as needed: nothing
// typed or read is ever dropped.
using EntryList = std::vector<LogbookEntry>;

}  // namespace rp
