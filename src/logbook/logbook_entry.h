// One contact of the logbook.
#pragma once

#include <string>
#include <vector>

namespace rp {

struct LogbookEntry {
    std::string callsign;
    std::string frequency;
    std::string mode;
    std::string date;
    std::string time;
    std::string report;
    std::string notes;
};

using EntryList = std::vector<LogbookEntry>;

}  // namespace rp
