// The antenna over one pass: rigpilot's pointing (satellite::AntennaPointer, as the program
// runs it at its step boundary) stepped every 100 ms from the start of the wait before AOS to
// LOS, against a rotator that turns each axis at a fixed rate (the dummy rotator of rotctld
// turns 6 degrees a second).
//
//   rot_pass --tle FILE --satellite NAME --qth QTH --from UTC [--threshold DEG]
//            [--limits MINAZ,MAXAZ,MINEL,MAXEL] [--rate DEG_PER_S]
//
// Prints one line: "commands N largest_between_commands DEG largest_antenna DEG path KIND
// aos UTC los UTC max DEG": the positions sent for the pass (the wait's included), the largest
// difference between the position last sent and the one wanted during the pass, and the
// largest between where the turning antenna is and where the satellite is.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "orbit/catalog.h"
#include "orbit/orbit.h"
#include "orbit/utc.h"
#include "satellite/pointing.h"

namespace {

namespace orbit = rp::orbit;
using namespace rp::satellite;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "rot_pass: %s\n", why.c_str());
    std::exit(2);
}

double Toward(double at, double to, double step) {
    if (std::fabs(to - at) <= step) return to;
    return at + (to > at ? step : -step);
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> a;
    for (int i = 1; i + 1 < argc; i += 2) a[argv[i]] = argv[i + 1];
    const auto get = [&](const std::string& k) {
        if (!a.count(k)) Fail("needs " + k);
        return a[k];
    };
    std::ifstream in(get("--tle"));
    std::stringstream text;
    text << in.rdbuf();
    const orbit::ElementFile file = orbit::readElements(text.str());
    const orbit::ElementSet* set = orbit::findSatellite(file.sets, orbit::TransponderTable{}, get("--satellite"));
    if (!set) Fail("no element set for " + get("--satellite"));
    std::string error;
    const auto station = orbit::parseStation(get("--qth"), error);
    if (!station) Fail(error);
    const auto from = orbit::parseUtc(get("--from"));
    if (!from) Fail("--from: not a UTC time");
    const auto observer = std::make_shared<orbit::Observer>(*set, *station);
    const orbit::PassSearch found = orbit::nextPass(*observer, *from, *from + 86400);
    if (found.status != orbit::PassStatus::Found) Fail("no pass");
    const orbit::Pass& pass = found.pass;
    const orbit::LookFunction look = [observer](double t) -> std::optional<orbit::Look> {
        const auto l = observer->look(t);
        if (!l) return std::nullopt;
        return *l;
    };

    PointingSettings settings;
    if (a.count("--threshold")) settings.thresholdDeg = std::strtod(a["--threshold"].c_str(), nullptr);
    RotatorLimits limits{-180, 450, 0, 90};
    if (a.count("--limits") &&
        std::sscanf(a["--limits"].c_str(), "%lf,%lf,%lf,%lf", &limits.minAz, &limits.maxAz, &limits.minEl, &limits.maxEl) != 4)
        Fail("--limits MINAZ,MAXAZ,MINEL,MAXEL");
    const double rate = a.count("--rate") ? std::strtod(a["--rate"].c_str(), nullptr) : 6;

    AntennaPointer pointer(settings);
    pointer.setLimits(limits);
    pointer.reported({0, 0});
    pointer.follow(look, pass.aos, pass.los);
    RotatorPosition antenna{0, 0}, goal{0, 0};
    long commands = 0;
    double betweenCommands = 0, antennaError = 0;
    const double step = 0.1;
    for (double t = pass.aos - settings.waitBeforeAosS - 1; t <= pass.los + 2; t += step) {
        if (t >= pointer.nextTickAt()) {
            const RotatorOrder o = pointer.tick(t);
            if (o.kind == RotatorOrder::Point) {
                goal = o.to;
                ++commands;
            }
        }
        antenna.az = Toward(antenna.az, goal.az, rate * step);
        antenna.el = Toward(antenna.el, goal.el, rate * step);
        if (t < pass.aos || t > pass.los) continue;
        const auto wanted = pointer.wanted(t);
        if (!wanted) continue;
        betweenCommands = std::max(betweenCommands, PointingError(goal, *wanted));
        antennaError = std::max(antennaError, PointingError(antenna, *wanted));
    }
    const char* kinds[] = {"plain", "flipped", "swinging"};
    std::printf("commands %ld largest_between_commands %.2f largest_antenna %.2f path %s aos %s los %s max %.1f\n",
                commands, betweenCommands, antennaError, kinds[pointer.path().kind], orbit::formatUtc(pass.aos).c_str(),
                orbit::formatUtc(pass.los).c_str(), pass.maxElevationDeg);
    return 0;
}
