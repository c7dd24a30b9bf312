// The time of one propagation step and of one look from the station, for a near-earth and a
// deep-space element set, averaged over many steps of one second.
//   orbit_step ELEMENT_FILE [STEPS]
// prints, for the first near-earth and the first deep-space set of the file:
//   NAME sgp4|sdp4 propagate NS look NS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "orbit/orbit.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: orbit_step ELEMENT_FILE [STEPS]\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    const long steps = argc > 2 ? std::atol(argv[2]) : 200000;
    const rp::orbit::ElementFile f = rp::orbit::readElements(text.str());
    const rp::orbit::Station station{52.52, 13.40, 40};
    for (bool deep : {false, true}) {
        for (const rp::orbit::ElementSet& e : f.sets) {
            const rp::orbit::Observer o(e, station);
            const rp::orbit::Propagator p(e);
            if (p.deepSpace() != deep || !o.ok()) continue;
            using Clock = std::chrono::steady_clock;
            rp::orbit::StateVector sv;
            double sink = 0;
            auto t0 = Clock::now();
            for (long k = 0; k < steps; ++k) {
                p.propagate(k / 60.0, sv);
                sink += sv.r[0];
            }
            const double propagateNs = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / steps;
            t0 = Clock::now();
            for (long k = 0; k < steps; ++k) sink += o.at(e.epochUnix + k).look.rangeKm;
            const double lookNs = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / steps;
            std::printf("%s|%s|%.0f|%.0f|%g\n", e.name.c_str(), deep ? "sdp4" : "sgp4", propagateNs, lookNs,
                        sink * 0);
            break;
        }
    }
    return 0;
}
