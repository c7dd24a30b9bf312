// One contact of the logbook, and the file that holds them.
#pragma once

#include <string>
#include <vector>

namespace rp {

// The logbook file in the current directory.
inline const std::string kLogbookFile = "logbook.lgb";

struct LogbookEntry {
    std::string callsign;   // as typed: never empty, never a comma
    std::string frequency;  // the panel's frequency text, e.g. 144.390.0; empty before any reply
    std::string mode;       // LSB USB CW FM AM FSK CW-N, or empty
    std::string date;       // mm-dd-yyyy
    std::string time;       // hh:mm:ss
    std::string report;     // 1 to 10 characters, never a comma
    std::string notes;      // at most 60 characters, commas turned into blanks
};

// The entries in the order made (or read), numbered from 0. It grows as needed: nothing
// typed or read is ever dropped.
using EntryList = std::vector<LogbookEntry>;

// The mode name of the information reply's mode digit; empty for an empty or unknown digit.
std::string LogbookModeName(const std::string& modeDigit);

// One line of the logbook file: the seven fields joined by commas, then CR LF.
std::string LogbookLine(const LogbookEntry& e);

// The records of a logbook file's text, seven fields each by the field reader's rules; a last
// record cut short gets empty fields.
EntryList ReadLogbookTable(const std::string& data);

}  // namespace rp
