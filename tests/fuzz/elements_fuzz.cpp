// An element file of arbitrary contents: every set read has two whole lines with right
// checksums, every line is either in a set or reported in order, and every set read can be
// asked for a look and a pass: it gives numbers or an error, never a crash, a hang or a
// number that is none.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_rig.h"
#include "orbit/elements.h"
#include "orbit/orbit.h"

using rp::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    const rp::orbit::ElementFile f = rp::orbit::readElements(text);
    check(2 * f.sets.size() + f.reports.size() <= lines, "more sets and reports than lines");
    size_t last = 1;
    for (const rp::orbit::ElementReport& r : f.reports) {
        check(r.line >= last && r.line <= lines, "a report's line number is out of order");
        check(!r.text.empty(), "a report that says nothing");
        last = r.line;
    }
    const rp::orbit::Station station{52.52, 13.40, 40};
    for (const rp::orbit::ElementSet& e : f.sets) {
        check(e.line1.size() == 69 && e.line2.size() == 69, "a set whose lines are not whole");
        check(rp::orbit::checksum(e.line1) == e.line1[68] - '0', "line 1 read with a wrong checksum");
        check(rp::orbit::checksum(e.line2) == e.line2[68] - '0', "line 2 read with a wrong checksum");
        check(e.catalogNumber > 0 && e.catalogNumber < 340000, "a catalog number out of range");
        check(!e.name.empty(), "a set without a name");
        check(e.meanMotion > 0 && e.eccentricity >= 0 && e.eccentricity < 1, "elements out of their range");
        const rp::orbit::Observer o(e, station);
        for (double t : {e.epochUnix, e.epochUnix + 3600.0, e.epochUnix - 86400.0}) {
            const rp::orbit::LookResult r = o.at(t);
            if (r.ok()) {
                check(std::isfinite(r.look.azimuthDeg) && std::isfinite(r.look.elevationDeg) &&
                          std::isfinite(r.look.rangeKm) && std::isfinite(r.look.rangeRateKmS),
                      "a look that is not a number");
                check(r.look.azimuthDeg >= 0 && r.look.azimuthDeg < 360.0001, "an azimuth out of range");
            }
        }
        const rp::orbit::PassSearch p = rp::orbit::nextPass(o, e.epochUnix, e.epochUnix + 2 * 3600.0);
        if (p.status == rp::orbit::PassStatus::Found) {
            check(p.pass.aos <= p.pass.los, "a pass that sets before it rises");
            check(p.pass.tca >= p.pass.aos && p.pass.tca <= p.pass.los, "a closest approach outside its pass");
        }
    }
    return 0;
}
