// A satellite for the page's tests, up now: its closest approach at `tca`, 60 degrees high,
// a pass of twenty minutes.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "satellite/page.h"

namespace rp::test {

inline std::vector<satellite::SatelliteEntry> PassOver(double tca, const std::string& name,
                                                       const satellite::Transponder& t) {
    using namespace rp::satellite;
    SatelliteEntry e;
    e.name = name;
    e.transponders = {t};
    e.look = [tca](double u) -> std::optional<orbit::Look> {
        const double x = u - tca;
        orbit::Look l;
        l.rangeKm = std::sqrt(250000 + 49 * x * x);
        l.rangeRateKmS = 49 * x / l.rangeKm;
        l.elevationDeg = 60 - std::fabs(x) / 10;
        return l;
    };
    e.findPass = [tca](double) {
        PassSummary p;
        p.kind = PassSummary::Found;
        p.aos = tca - 600;
        p.tca = tca;
        p.los = tca + 600;
        p.maxElevationDeg = 60;
        return p;
    };
    return {e};
}

}  // namespace rp::test
