// Times the real rigpilot from the outside with nothing in between: it runs on a terminal
// (a pseudo-terminal) whose other end this program reads, and talks to a radio (a second
// pseudo-terminal) that this program plays. For each completion pass it writes an information
// reply without its ";", lets the program take it in, then writes the ";" and notes when the
// last byte of the screen update that follows can be read from the terminal. That time less
// the pass's own pause (700 counting steps) is what the program adds: reading, decoding,
// painting, ncurses and the write to the terminal. The bytes of each update are counted too.
//
// usage: pass_latency RIGPILOT PASSES [PAUSE_MS]
// Prints "startup_ms N", "probe_ms N", then one line per kind of pass: "changed|unchanged passes N
// latency_ms_median X latency_ms_p90 P latency_ms_max Y bytes_median Z bytes_max W" (no
// latency for passes that write nothing).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "pass_latency: %s\n", what.c_str());
    std::exit(1);
}

int openPty(std::string& slave) {
    int m = posix_openpt(O_RDWR | O_NOCTTY);
    if (m < 0 || grantpt(m) != 0 || unlockpt(m) != 0) die("no pseudo-terminal");
    slave = ptsname(m);
    return m;
}

// Reads what is there within `waitMs`; returns the time the last piece arrived (0: nothing).
double readFor(int fd, std::string& into, int waitMs) {
    double last = 0;
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, waitMs) > 0) {
        char buf[65536];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        last = nowMs();
        into.append(buf, static_cast<size_t>(n));
    }
    return last;
}

// Reads until `text` has come or `limitMs` has passed; returns the time it came (0: never).
double readUntil(int fd, std::string& into, const std::string& text, int limitMs) {
    const double until = nowMs() + limitMs;
    while (into.find(text) == std::string::npos) {
        const double left = until - nowMs();
        if (left <= 0) return 0;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left) + 1) <= 0) continue;
        char buf[65536];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return 0;
        into.append(buf, static_cast<size_t>(n));
    }
    return nowMs();
}

void writeAll(int fd, const std::string& s) {
    if (write(fd, s.data(), s.size()) != static_cast<ssize_t>(s.size())) die("write failed");
}

// An information reply for VFO A in FM, simplex, receiving, at `freq` (11 digits in Hz).
std::string infoReply(const std::string& freq) { return "IF" + freq + "05000+000000000040000010"; }

struct Stats {
    std::vector<double> latency;
    std::vector<size_t> bytes;
    // A pass that writes nothing to the terminal has no latency to measure.
    void print(const char* kind) const {
        if (bytes.empty()) return;
        std::vector<double> l = latency;
        std::vector<size_t> b = bytes;
        std::sort(l.begin(), l.end());
        std::sort(b.begin(), b.end());
        std::printf("%s passes %zu", kind, b.size());
        if (!l.empty()) {
            std::printf(" latency_ms_median %.2f latency_ms_p90 %.2f latency_ms_max %.2f", l[l.size() / 2],
                        l[l.size() * 9 / 10], l.back());
        }
        std::printf(" bytes_median %zu bytes_max %zu\n", b[b.size() / 2], b.back());
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) die("usage: pass_latency RIGPILOT PASSES [PAUSE_MS]");
    const std::string binary = argv[1];
    const int passes = std::atoi(argv[2]);
    const double pauseMs = argc > 3 ? std::atof(argv[3]) : 70.0;
    signal(SIGPIPE, SIG_IGN);

    std::string termSlave, radioSlave;
    const int term = openPty(termSlave);
    const int radio = openPty(radioSlave);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(term, TIOCSWINSZ, &ws);
    // The radio's side holds its slave open too, so that the line is never hung up.
    const int radioHold = open(radioSlave.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(radioHold, &raw);
    cfmakeraw(&raw);
    tcsetattr(radioHold, TCSANOW, &raw);

    const double launch = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        const int s = open(termSlave.c_str(), O_RDWR);
        if (s < 0) _exit(127);
        ioctl(s, TIOCSCTTY, 0);
        dup2(s, 0);
        dup2(s, 1);
        dup2(s, 2);
        close(s);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("RIGPILOT_COM1", radioSlave.c_str(), 1);
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }

    std::string screen;
    const double question = readUntil(term, screen, "Comport", 10000);
    if (question == 0) die("no port question");
    std::printf("startup_ms %.1f\n", question - launch);
    std::fflush(stdout);

    const double answered = nowMs();
    writeAll(term, "1");
    std::string heard;
    // The port question answered to the first byte of the greeting: the probe of the port
    // (256 counting steps of 100 us, 25.6 ms), drawing the panel and opening the port again.
    const double greeted = readUntil(radio, heard, "A", 10000);
    if (greeted == 0 || readUntil(radio, heard, "to;fn0;", 10000) == 0) die("no greeting from rigpilot");
    std::printf("probe_ms %.1f\n", greeted - answered);
    const std::string freqs[2] = {"00144390000", "00431250000"};
    writeAll(radio, infoReply(freqs[0]) + ";");
    readFor(term, screen, 500);
    if (screen.find("144.390.0") == std::string::npos) die("the first reply is not shown");

    Stats changed, unchanged;
    int shown = 0;
    for (int i = 0; i < passes; ++i) {
        const bool change = i % 2 == 0;
        if (change) shown = 1 - shown;
        writeAll(radio, infoReply(freqs[shown]));
        std::string before;
        readFor(term, before, 30);  // taken in: nothing is drawn until the ";"
        std::string update;
        const double t0 = nowMs();
        writeAll(radio, ";");
        const double last = readFor(term, update, static_cast<int>(pauseMs) + 300);
        Stats& s = change ? changed : unchanged;
        if (last == 0 && change) die("no screen update after a new frequency");
        if (last > 0) s.latency.push_back(last - t0 - pauseMs);
        s.bytes.push_back(update.size());
    }
    changed.print("changed");
    unchanged.print("unchanged");

    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    close(radioHold);
    close(radio);
    close(term);
    return 0;
}
