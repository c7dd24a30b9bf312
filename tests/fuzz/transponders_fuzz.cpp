// A transponder table of arbitrary contents: every entry read has a catalog number, a name, a
// source and frequencies in order, and every other line is reported in order.
#include <cstdint>
#include <string>

#include "fuzz_rig.h"
#include "orbit/transponders.h"

using rp::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    const rp::orbit::TransponderTable t = rp::orbit::readTransponders(text);
    check(t.entries.size() + t.reports.size() <= lines, "more entries and reports than lines");
    size_t last = 0;
    for (const rp::orbit::TransponderReport& r : t.reports) {
        check(r.line > last && r.line <= lines, "a report's line number is out of order");
        last = r.line;
    }
    for (const rp::orbit::Transponder& e : t.entries) {
        check(e.catalogNumber > 0 && !e.name.empty() && !e.source.empty(), "an entry without its names");
        check(e.downlinkLowHz > 0 && e.downlinkLowHz <= e.downlinkHighHz, "a downlink out of order");
        check(e.uplinkLowHz <= e.uplinkHighHz, "an uplink out of order");
        check(e.hasUplink() == (e.kind != rp::orbit::Transponder::Kind::Beacon), "a beacon with an uplink");
        const double mid = e.downlinkFor(e.uplinkHz());
        check(!e.hasUplink() || (mid >= e.downlinkLowHz - 1000 && mid <= e.downlinkHighHz + 1000),
              "the passband's centre does not come down inside the downlink");
    }
    return 0;
}
