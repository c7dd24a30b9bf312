// The logbook as ADIF, the exchange format of amateur-radio logging programs (version 3.1,
// the tagged ".adi" form), for loggers, contest and award programs and QSL services.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace rp::adif {

constexpr const char* kAdifVersion = "3.1.4";

struct ExportOptions {
    std::string sourceName;    // the logbook file's name, for the header's first line
    bool clockKeepsUtc = false;  // the logbook's dates and times are UTC already
    std::string myCall;        // STATION_CALLSIGN of every record; empty: none
    std::time_t created = 0;   // CREATED_TIMESTAMP
    // The satellite file beside the logbook (logbook.sat): the satellite contacts' details,
    // found by the contact's seven fields. Empty: no satellite contacts.
    std::string satelliteText;
};

// Something about one logbook line: `line` is the line it starts on, counted from 1.
struct Report {
    size_t line;
    std::string text;
};

struct ExportResult {
    std::string adi;              // the header and one record per contact written
    std::vector<Report> reports;  // lines left out, characters replaced, values not taken
    std::vector<Report> satelliteReports;  // the same about the satellite file's lines
    size_t written = 0;           // records written
    size_t leftOut = 0;           // lines left out
};

// Converts the text of a logbook file (the lines the entry dialog appends, read by the same
// rules as the logbook display) into ADIF. A contact the satellite file holds becomes a
// satellite contact: PROP_MODE SAT, SAT_NAME, SAT_MODE (the uplink's and downlink's band
// letters, V/U), FREQ and BAND of the uplink, FREQ_RX and BAND_RX of the downlink. The local dates and times of the logbook become
// UTC by the time-zone rules of the C library (TZ), unless the clock keeps UTC.
ExportResult ExportLogbook(const std::string& logbookText, const ExportOptions& options);

// One ADIF field, <NAME:LENGTH>value, the length counted in characters (ADIF text is ASCII).
std::string Field(const std::string& name, const std::string& value);

}  // namespace rp::adif
