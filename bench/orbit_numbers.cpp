// rigpilot's orbit numbers unrounded, in the forms of tests/e2e/orbit_peer.py, so that
// bench/measure can set them beside Skyfield's to more digits than the commands print:
//   orbit_numbers track TLEFILE CATALOG LAT LON HEIGHT_M FROM SECONDS STEP
//   orbit_numbers passes TLEFILE CATALOG LAT LON HEIGHT_M FROM HOURS MIN_ELEVATION
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "orbit/catalog.h"
#include "orbit/orbit.h"

int main(int argc, char** argv) {
    if (argc != 10 || (std::strcmp(argv[1], "track") != 0 && std::strcmp(argv[1], "passes") != 0)) {
        std::fprintf(stderr, "usage: orbit_numbers track|passes TLEFILE CATALOG LAT LON HEIGHT_M FROM N S\n");
        return 2;
    }
    std::ifstream in(argv[2]);
    std::stringstream text;
    text << in.rdbuf();
    const rp::orbit::ElementFile f = rp::orbit::readElements(text.str());
    const rp::orbit::ElementSet* e = rp::orbit::findCatalog(f.sets, std::atol(argv[3]));
    if (!e) return 1;
    const rp::orbit::Observer o(*e, rp::orbit::Station{std::atof(argv[4]), std::atof(argv[5]), std::atof(argv[6])});
    const double from = std::atof(argv[7]);
    if (std::strcmp(argv[1], "track") == 0) {
        const double seconds = std::atof(argv[8]), step = std::atof(argv[9]);
        for (double t = from; t <= from + seconds; t += step) {
            const auto l = o.look(t);
            if (!l) return 1;
            std::printf("%.3f,%.9f,%.9f,%.9f,%.9f\n", t, l->azimuthDeg, l->elevationDeg, l->rangeKm, l->rangeRateKmS);
        }
    } else {
        const double until = from + std::atof(argv[8]) * 3600.0;
        for (const rp::orbit::Pass& p : rp::orbit::passes(o, from, until, std::atof(argv[9]))) {
            if (p.aos >= from && p.los <= until) {
                std::printf("%.3f,%.3f,%.6f,%.3f\n", p.aos, p.tca, p.maxElevationDeg, p.los);
            }
        }
    }
    return 0;
}
