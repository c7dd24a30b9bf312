// The time of one propagation beside the reference code's (Vallado's SGP4.cpp, built into
// this program from ../shared/peers/vallado-sgp4 with the flags of the rest of the build),
// and how far apart the two put the satellite.
//   orbit_reference ELEMENT_FILE [ROUNDS]
// For a 12-hour Molniya set (09880), a geostationary one (41866, GOES 16) and a near-earth
// one (25544, the ISS): 1000 one-second steps from 0, 1, 14 and 69 days after the epoch,
// and 900 one-second steps across a pass over Berlin 30 days after it (the 900 s around its
// closest approach; from 30 days where the satellite has no pass there). Each case is timed
// ROUNDS times (default 200), rigpilot's block and the reference's in turns, one propagator
// of each kept through all rounds, as a tracker keeps its own: each round's first step lies
// before the last one's, so both go back to the epoch once a round. Prints one line a case:
//   SET|CASE|RIGPILOT_NS|REFERENCE_NS|LARGEST_DIFFERENCE_M
// the median time per call over the rounds, and the largest distance between the positions
// of the two over every step of the case. Without the reference built in, REFERENCE_NS and
// the difference are "-", and the first line says why.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbit/catalog.h"
#include "orbit/orbit.h"

#ifdef RIGPILOT_REFERENCE_SGP4
#include "SGP4.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

struct Case {
    std::string name;
    std::vector<double> minutes;  // the steps, minutes after the epoch
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// `count` steps of one second from `fromMinutes`.
std::vector<double> seconds(double fromMinutes, int count) {
    std::vector<double> out;
    for (int k = 0; k < count; ++k) out.push_back(fromMinutes + k / 60.0);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: orbit_reference ELEMENT_FILE [ROUNDS]\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    const rp::orbit::ElementFile file = rp::orbit::readElements(text.str());
    const rp::orbit::Station berlin{52.52, 13.40, 40};
#ifndef RIGPILOT_REFERENCE_SGP4
    std::printf("no reference: %s\n", RIGPILOT_REFERENCE_MISSING);
#endif
    double sink = 0;
    for (const long catalog : {9880L, 41866L, 25544L}) {
        const rp::orbit::ElementSet* e = rp::orbit::findCatalog(file.sets, catalog);
        if (!e) {
            std::printf("%ld|not in %s\n", catalog, argv[1]);
            continue;
        }
        std::vector<Case> cases;
        for (const int days : {0, 1, 14, 69}) {
            cases.push_back({std::to_string(days) + " d", seconds(days * 1440.0, 1000)});
        }
        const rp::orbit::Observer observer(*e, berlin);
        const double day30 = e->epochUnix + 30 * 86400.0;
        const rp::orbit::PassSearch pass = rp::orbit::nextPass(observer, day30, day30 + 2 * 86400.0);
        if (pass.status == rp::orbit::PassStatus::Found) {
            cases.push_back({"pass at 30 d", seconds((pass.pass.tca - 450 - e->epochUnix) / 60.0, 900)});
        } else {
            cases.push_back({"30 d (no pass)", seconds(30 * 1440.0, 900)});
        }

        const rp::orbit::Propagator ours(*e);
#ifdef RIGPILOT_REFERENCE_SGP4
        elsetrec reference;
        char line1[130], line2[130];
        std::snprintf(line1, sizeof line1, "%s", e->line1.c_str());
        std::snprintf(line2, sizeof line2, "%s", e->line2.c_str());
        double startmfe, stopmfe, deltamin;
        SGP4Funcs::twoline2rv(line1, line2, 'c', 'e', 'i', wgs72, startmfe, stopmfe, deltamin, reference);
#endif
        for (const Case& c : cases) {
            double largestM = 0;
            rp::orbit::StateVector sv;
#ifdef RIGPILOT_REFERENCE_SGP4
            for (const double t : c.minutes) {
                double r[3], v[3];
                ours.propagate(t, sv);
                SGP4Funcs::sgp4(reference, t, r, v);
                const double d = std::hypot(sv.r[0] - r[0], sv.r[1] - r[1], sv.r[2] - r[2]) * 1000.0;
                largestM = std::max(largestM, d);
            }
#endif
            std::vector<double> oursNs, referenceNs;
            for (int round = 0; round < rounds; ++round) {
                auto timeOurs = [&] {
                    const auto t0 = Clock::now();
                    for (const double t : c.minutes) {
                        ours.propagate(t, sv);
                        sink += sv.r[0];
                    }
                    oursNs.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                                     c.minutes.size());
                };
#ifdef RIGPILOT_REFERENCE_SGP4
                auto timeReference = [&] {
                    double r[3], v[3];
                    const auto t0 = Clock::now();
                    for (const double t : c.minutes) {
                        SGP4Funcs::sgp4(reference, t, r, v);
                        sink += r[0];
                    }
                    referenceNs.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                                          c.minutes.size());
                };
                if (round % 2) {
                    timeReference();
                    timeOurs();
                } else {
                    timeOurs();
                    timeReference();
                }
#else
                timeOurs();
#endif
            }
            if (referenceNs.empty()) {
                std::printf("%s|%s|%.0f|-|-\n", e->name.c_str(), c.name.c_str(), median(oursNs));
            } else {
                std::printf("%s|%s|%.0f|%.0f|%.2g\n", e->name.c_str(), c.name.c_str(), median(oursNs),
                            median(referenceNs), largestM);
            }
        }
    }
    return sink == 12345.678 ? 1 : 0;  // the sums are kept, so that no step is left out
}
