// rigsim_probe PORT SECONDS: opens the port, switches auto-information on ("AI1;") and
// listens for SECONDS. Every reply must be a well-formed information reply; the figures
// printed are the number of replies and the pace of the line in characters a second
// (a line kept busy at 4800 baud, 8N2, carries 4800 / 11 = 436.4 characters a second).
// Exit status 0 when every reply was well formed and at least one came.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "info_reply.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rigsim_probe PORT SECONDS\n");
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    int fd = open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        std::fprintf(stderr, "rigsim_probe: %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    termios t{};
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    if (write(fd, "AI1;", 4) != 4) {
        std::fprintf(stderr, "rigsim_probe: write: %s\n", std::strerror(errno));
        return 2;
    }

    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(seconds));
    // Arrival time of every byte, for the pace over the whole run and over 10 s windows.
    std::vector<Clock::time_point> arrivals;
    std::string reply;
    long infos = 0, malformed = 0;
    while (Clock::now() < end) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left) + 1) <= 0) continue;
        char buf[512];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) {
            std::fprintf(stderr, "rigsim_probe: the line went away\n");
            break;
        }
        const Clock::time_point now = Clock::now();
        for (ssize_t i = 0; i < n; ++i) {
            arrivals.push_back(now);
            reply += buf[i];
            if (buf[i] != ';') continue;
            std::string fault = rigsim::InfoReplyFault(reply);
            if (fault.empty()) {
                ++infos;
            } else if (++malformed <= 5) {
                std::printf("rigsim_probe: bad reply (%s): %s\n", fault.c_str(), reply.c_str());
            }
            reply.clear();
        }
    }
    close(fd);

    const double expected = 4800.0 / 11.0;
    double pace = 0, low = 0, high = 0;
    if (arrivals.size() > 1) {
        pace = static_cast<double>(arrivals.size() - 1) / Seconds(arrivals.back() - arrivals.front());
        // Characters in each whole 10 s window after the first character.
        std::vector<long> windows;
        for (const Clock::time_point& a : arrivals) {
            auto w = static_cast<std::size_t>(Seconds(a - arrivals.front()) / 10.0);
            if (windows.size() <= w) windows.resize(w + 1, 0);
            ++windows[w];
        }
        if (windows.size() > 1) windows.pop_back();  // the last window is cut short
        low = high = windows.front() / 10.0;
        for (long c : windows) {
            low = std::min(low, c / 10.0);
            high = std::max(high, c / 10.0);
        }
    }
    std::printf("rigsim_probe: %.1f s, %zu characters, %ld information replies, %ld malformed\n",
                seconds, arrivals.size(), infos, malformed);
    std::printf("rigsim_probe: pace %.1f characters/s (a full line at 4800 baud 8N2: %.1f), "
                "10 s windows %.1f..%.1f\n",
                pace, expected, low, high);
    return (malformed == 0 && infos > 0) ? 0 : 1;
}
