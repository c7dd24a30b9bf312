// A transponder table of arbitrary contents: every entry read has a catalog number, a name, a
// source and frequencies in order, and every other line is reported in order. A calibration
// written into an entry's line is read back from it, and the other entries stay as they were.
#include <cstdint>
#include <string>

#include "fuzz_rig.h"
#include "orbit/transponders.h"
#include "satellite/calibration.h"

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
        // A repeater to be woken has its own tone to go back to, and sane times.
        check(e.armToneHz == 0 || (e.kind == rp::orbit::Transponder::Kind::Fm && e.ctcssHz > 0 && e.armToneHz >= 60 &&
                                   e.armToneHz <= 260 && e.armHoldS >= 0.1 && e.armHoldS <= 30 &&
                                   e.armOpenS >= 6 && e.armOpenS <= 7200),
              "an arming tone out of its bounds or without the repeater's tone");
        const double mid = e.downlinkFor(e.uplinkHz());
        check(!e.hasUplink() || (mid >= e.downlinkLowHz - 1000 && mid <= e.downlinkHighHz + 1000),
              "the passband's centre does not come down inside the downlink");
    }
    if (!t.entries.empty()) {
        const rp::orbit::Transponder& e = t.entries[t.entries.size() / 2];
        const auto changed = rp::satellite::WithDownlinkOffset(text, e.line, -70);
        check(changed.has_value(), "an entry's line that takes no calibration");
        const rp::orbit::TransponderTable again = rp::orbit::readTransponders(*changed);
        check(again.entries.size() == t.entries.size(), "a calibration that loses or adds entries");
        for (size_t i = 0; i < again.entries.size() && again.entries.size() == t.entries.size(); ++i) {
            const bool that = t.entries[i].line == e.line;
            check(again.entries[i].downlinkOffsetHz == (that ? -70 : t.entries[i].downlinkOffsetHz),
                  "a calibration not read back where it was written");
            check(again.entries[i].downlinkLowHz == t.entries[i].downlinkLowHz, "a calibration that moves a downlink");
            check(again.entries[i].armToneHz == t.entries[i].armToneHz, "a calibration that loses the arming tone");
        }
    }
    return 0;
}
