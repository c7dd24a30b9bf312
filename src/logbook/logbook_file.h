// The logbook file's lines: an entry as a line, the lines read back as entries.
#pragma once

#include <string>

#include "core/logbook_entry.h"

namespace rp {

// The logbook file in the current directory.
inline const std::string kLogbookFile = "logbook.lgb";

// The mode name of the information reply's mode digit; empty for an empty or unknown digit.
std::string LogbookModeName(const std::string& modeDigit);

// One line of the logbook file: the seven fields joined by commas, then CR LF.
std::string LogbookLine(const LogbookEntry& e);

// The records of a logbook file's text, seven fields each by the field reader's rules; a last
// record cut short gets empty fields.
EntryList ReadLogbookTable(const std::string& data);

}  // namespace rp
