// The logbook file's lines: an entry as a line, the lines read back as entries.
#pragma once

#include <string>

#include "core/logbook_entry.h"

namespace rp {

// The logbook file in the current directory.
inline const std::string kLogbookFile = "logbook.lgb";

// Beside it, the satellite contacts' details, which the logbook's seven fields have no room
// for: one line per satellite contact appended, the contact's seven fields as the logbook
// holds them, then the satellite's name and the uplink and downlink in hertz, joined by
// commas, CR LF. The export to ADIF finds a contact's details by its seven fields.
inline const std::string kSatelliteLogFile = "logbook.sat";

// The satellite file that goes with a logbook file: the same name with ".sat" in place of
// ".lgb" (or ".sat" added), in the same directory.
std::string SatelliteLogFileFor(const std::string& logbookPath);

// The satellite file's line of a satellite contact (empty for any other).
std::string SatelliteLogLine(const LogbookEntry& e);

// The mode name of the information reply's mode digit; empty for an empty or unknown digit.
std::string LogbookModeName(const std::string& modeDigit);

// One line of the logbook file: the seven fields joined by commas, then CR LF.
std::string LogbookLine(const LogbookEntry& e);

// The records of a logbook file's text, seven fields each by the field reader's rules; a last
// record cut short gets empty fields.
EntryList ReadLogbookTable(const std::string& data);

}  // namespace rp
