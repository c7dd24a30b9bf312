// The satellite Doppler figure's two helpers.
//
//   sat_doppler error --frequency-log FILE --from UTC --seconds N --offset S --down-hz HZ LOOK
//   sat_doppler error ... --up-hz HZ LOOK
//     Reads rigsim's frequency log and, every 100 ms from UTC (the computer's clock, seconds
//     since the epoch) for N seconds, compares the frequency the sub band held with the exact
//     Doppler-corrected downlink (HZ in the satellite's frame) at that moment of the satellite
//     clock (the computer's clock + S), or with --up-hz the main band's with the exact uplink
//     to send. Prints "largest RMS samples changes": the largest and RMS error in hertz, the
//     samples, and the band's changes in the window.
//
//   sat_doppler gpredict --port P --offset S --down-hz HZ --up-hz HZ --seconds N LOOK
//     gpredict's way of working a "Duplex TRX" radio through rigctld: "S 1 Main" once, then
//     once a second the frequencies for that moment, each sent when it changed by 1 Hz or
//     more and read back ("f", "F", "f"; "i", "I", "i"). Prints the cycles run.
//
// LOOK is where the satellite is: --tle FILE --satellite NAME --qth QTH, from the orbit part, or
// --synthetic TCA (a low orbit passing the station at 500 km, 7 km/s, closest at TCA on the
// satellite clock).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "orbit/catalog.h"
#include "orbit/orbit.h"

namespace {

namespace orbit = rp::orbit;
using orbit::LookFunction;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "sat_doppler: %s\n", why.c_str());
    std::exit(2);
}

double RealNow() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

struct Args {
    std::map<std::string, std::string> values;
    std::string get(const std::string& name) const {
        auto it = values.find(name);
        if (it == values.end()) Fail("needs " + name);
        return it->second;
    }
    double number(const std::string& name) const { return std::strtod(get(name).c_str(), nullptr); }
    bool has(const std::string& name) const { return values.count(name) > 0; }
};

Args ParseArgs(int argc, char** argv) {
    Args a;
    for (int i = 2; i + 1 < argc; i += 2) a.values[argv[i]] = argv[i + 1];
    return a;
}

LookFunction Look(const Args& a) {
    if (a.has("--synthetic")) {
        const double tca = a.number("--synthetic");
        return [tca](double t) -> std::optional<orbit::Look> {
            orbit::Look l;
            const double x = t - tca, v = 7.0, d = 500.0;
            l.rangeKm = std::sqrt(d * d + v * v * x * x);
            l.rangeRateKmS = v * v * x / l.rangeKm;
            l.elevationDeg = 80 - std::fabs(x) / 4;
            return l;
        };
    }
    std::ifstream in(a.get("--tle"));
    std::stringstream text;
    text << in.rdbuf();
    const orbit::ElementFile file = orbit::readElements(text.str());
    const orbit::ElementSet* set = orbit::findSatellite(file.sets, orbit::TransponderTable{}, a.get("--satellite"));
    if (!set) Fail("no element set for " + a.get("--satellite"));
    std::string error;
    const auto station = orbit::parseStation(a.get("--qth"), error);
    if (!station) Fail(error);
    const auto observer = std::make_shared<orbit::Observer>(*set, *station);
    return [observer](double t) { return observer->look(t); };
}

int Error(const Args& a) {
    const double from = a.number("--from"), seconds = a.number("--seconds"), offset = a.number("--offset");
    const bool uplink = a.has("--up-hz");
    const double satHz = a.number(uplink ? "--up-hz" : "--down-hz");
    const std::string wanted = uplink ? "main" : "sub";
    const LookFunction look = Look(a);
    std::ifstream in(a.get("--frequency-log"));
    if (!in) Fail("cannot read " + a.get("--frequency-log"));
    std::vector<std::pair<double, double>> sub;  // UTC, hertz
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        double mono, utc, hz;
        std::string band;
        if (f >> mono >> utc >> band >> hz && band == wanted) sub.emplace_back(utc, hz);
    }
    double largest = 0, squares = 0;
    long samples = 0;
    size_t k = 0;
    for (double t = from; t <= from + seconds; t += 0.1) {
        while (k + 1 < sub.size() && sub[k + 1].first <= t) ++k;
        if (sub.empty() || sub[k].first > t) continue;
        const auto l = look(t + offset);
        if (!l) continue;
        const double exact = uplink ? orbit::uplinkToSendHz(satHz, l->rangeRateKmS)
                                    : orbit::downlinkHeardHz(satHz, l->rangeRateKmS);
        const double e = sub[k].second - exact;
        largest = std::max(largest, std::fabs(e));
        squares += e * e;
        ++samples;
    }
    const long changes = std::count_if(sub.begin(), sub.end(), [&](const auto& s) {
        return s.first >= from && s.first <= from + seconds;
    });
    std::printf("%.1f %.1f %ld %ld\n", largest, samples ? std::sqrt(squares / samples) : 0.0, samples, changes);
    return samples > 0 ? 0 : 1;
}

class Client {
public:
    explicit Client(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) Fail("cannot connect");
        int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~Client() { close(fd_); }
    std::string ask(const std::string& request) {
        const std::string text = request + "\n";
        if (write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) Fail("write");
        while (buf_.find('\n') == std::string::npos) {
            char b[512];
            const ssize_t n = read(fd_, b, sizeof b);
            if (n <= 0) Fail("the server closed");
            buf_.append(b, static_cast<size_t>(n));
        }
        const size_t end = buf_.find('\n');
        std::string answer = buf_.substr(0, end);
        buf_.erase(0, end + 1);
        return answer;
    }

private:
    int fd_ = -1;
    std::string buf_;
};

int Gpredict(const Args& a) {
    const double offset = a.number("--offset"), seconds = a.number("--seconds");
    const double down = a.number("--down-hz"), up = a.number("--up-hz");
    const LookFunction look = Look(a);
    Client c(static_cast<int>(a.number("--port")));
    c.ask("S 1 Main");
    long long lastDown = 0, lastUp = 0;
    const double start = RealNow();
    int cycles = 0;
    for (double next = start; next < start + seconds; next += 1.0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::max(0.0, next - RealNow())));
        const auto l = look(RealNow() + offset);
        if (!l) continue;
        const long long d = std::llround(orbit::downlinkHeardHz(down, l->rangeRateKmS));
        const long long u = std::llround(orbit::uplinkToSendHz(up, l->rangeRateKmS));
        if (cycles > 0) c.ask("f");  // the dial check
        if (std::llabs(d - lastDown) >= 1) {
            char text[64];
            std::snprintf(text, sizeof text, "F %10lld", d);
            c.ask(text);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            c.ask("f");
            lastDown = d;
        }
        if (cycles > 0) c.ask("i");
        if (std::llabs(u - lastUp) >= 1) {
            char text[64];
            std::snprintf(text, sizeof text, "I %10lld", u);
            c.ask(text);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            c.ask("i");
            lastUp = u;
        }
        ++cycles;
    }
    std::printf("%d\n", cycles);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) Fail("usage: sat_doppler error|gpredict OPTIONS");
    const std::string mode = argv[1];
    const Args a = ParseArgs(argc, argv);
    if (mode == "error") return Error(a);
    if (mode == "gpredict") return Gpredict(a);
    Fail("unknown mode " + mode);
}
