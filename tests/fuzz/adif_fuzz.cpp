// A logbook file of arbitrary contents exported as ADIF, with local times and with --utc:
// the ADIF always reads back strictly, every record has its callsign, date and time, and
// every line is either written or reported. What follows the first NUL byte is the satellite
// file beside it: a satellite contact always has its satellite's name and both links.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "../unit/adi_parse.h"
#include "exchange/adif.h"
#include "fuzz_rig.h"

namespace {

using rp::fuzz::check;

bool allDigits(const std::string& s, size_t n) {
    return s.size() == n && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool zoneSet = [] {
        // A zone with daylight saving, so that the skipped and the doubled hour come up.
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        return true;
    }();
    (void)zoneSet;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string text = input.substr(0, nul);
    const std::string satellites = nul == std::string::npos ? "" : input.substr(nul + 1);
    size_t lines = 1;
    for (char c : text) lines += c == '\n' || c == '\r';
    for (bool utc : {false, true}) {
        rp::adif::ExportOptions o;
        o.sourceName = "logbook.lgb";
        o.clockKeepsUtc = utc;
        o.myCall = "DL1XYZ";
        o.created = 1735732800;
        o.satelliteText = satellites;
        const rp::adif::ExportResult r = rp::adif::ExportLogbook(text, o);
        const adi::File f = adi::parse(r.adi);
        check(f.error.empty(), "the ADIF does not read back");
        check(f.records.size() == r.written, "records counted wrongly");
        check(r.written + r.leftOut <= lines, "more contacts than lines");
        size_t last = 1;
        for (const auto& rep : r.reports) {
            check(rep.line >= last && rep.line <= lines, "a report's line number is out of order");
            last = rep.line;
        }
        for (const adi::Record& rec : f.records) {
            check(rec.count("CALL") && !rec.at("CALL").empty(), "a record without its callsign");
            check(rec.count("QSO_DATE") && allDigits(rec.at("QSO_DATE"), 8), "a record without its date");
            check(rec.count("TIME_ON") && allDigits(rec.at("TIME_ON"), 6), "a record without its time");
            check(rec.count("STATION_CALLSIGN") && rec.at("STATION_CALLSIGN") == "DL1XYZ", "no STATION_CALLSIGN");
            if (rec.count("PROP_MODE")) {
                check(rec.at("PROP_MODE") == "SAT" && rec.count("SAT_NAME") && rec.count("FREQ") &&
                          rec.count("FREQ_RX"),
                      "a satellite contact without its satellite or its links");
            }
        }
    }
    return 0;
}
