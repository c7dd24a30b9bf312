// The network side of the rigctld tests: a free loopback port, a client on a plain socket
// that reads whole answer lines, and Hamlib's own rigctl (NET rigctl, model 2) as the peer.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

// Text cut into its lines, without their line ends.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// A client on a plain socket, from a chosen loopback address if need be (all of 127/8
// reaches the loopback interface).
struct Client {
    using Clock = std::chrono::steady_clock;
    int fd = -1;
    std::string pending;  // bytes received beyond the lines handed out

    explicit Client(int port, const char* from = nullptr) {
        // Not inherited by the programs a test starts later, which would keep it open.
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (from) {
            sockaddr_in src{};
            src.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &src.sin_addr);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0) ADD_FAILURE() << "cannot bind " << from;
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ADD_FAILURE() << "cannot connect";
    }
    ~Client() { close(); }
    // The connection ends without "q", as a program that vanished.
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void send(const std::string& text) const { (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

    // Takes in what arrives within `waitMs`; false once the server has closed.
    bool receive(int waitMs) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return true;
        char buf[8192];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        pending.append(buf, static_cast<size_t>(n));
        return true;
    }

    // The next whole line (without its LF), or nothing within `limitMs`: "<closed>" when the
    // server closed, "<none>" when nothing came.
    std::string line(int limitMs = 2000) {
        const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
        for (;;) {
            const size_t lf = pending.find('\n');
            if (lf != std::string::npos) {
                std::string l = pending.substr(0, lf);
                pending.erase(0, lf + 1);
                return l;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) return "<none>";
            if (!receive(static_cast<int>(std::min<long long>(left, 50)))) return "<closed>";
        }
    }

    // Sends and reads until `lines` whole lines have come (or 2 s have passed, or it closed).
    std::string ask(const std::string& request, int lines = 1) {
        send(request);
        std::string got;
        const auto end = Clock::now() + std::chrono::seconds(2);
        while (std::count(got.begin(), got.end(), '\n') + std::count(pending.begin(), pending.end(), '\n') < lines &&
               Clock::now() < end) {
            if (!receive(50)) return got + pending + "<closed>";
        }
        got += pending;
        pending.clear();
        return got;
    }
};

// Hamlib's rigctl against a rigctld server on the loopback port: one invocation, several
// commands on its command line.
inline Ran rigctl(int port, const std::vector<std::string>& commands) {
    std::vector<std::string> argv = {kRigctl, "-m", "2", "-r", "127.0.0.1:" + std::to_string(port)};
    argv.insert(argv.end(), commands.begin(), commands.end());
    return runCommand(argv);
}

// Runs rigsim and rigpilot with its rigctld server on a free port, answers the port question
// and waits until the panel shows the radio.
class SharedRadio : public Session {
protected:
    int port = 0;
    // rigpilot serving on the port (`listen` "ADDR:" before it, if given), with `args` after
    // it and `env` before it.
    void startShared(const std::vector<std::string>& simOptions = {}, const std::string& args = "",
                     const std::string& env = "", const std::string& listen = "") {
        ASSERT_EQ(access(kRigctl, X_OK), 0) << "Hamlib's rigctl is needed (Debian libhamlib-utils)";
        port = freePort();
        start(simOptions, env, "--rigctld=" + listen + std::to_string(port) + (args.empty() ? "" : " " + args));
        key("1");
        ASSERT_TRUE(waitFor("the start-up commands", [&] { return simRaw() == kStartupBytes; }));
        ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
    }
    Ran rigctl(const std::vector<std::string>& commands) const { return e2e::rigctl(port, commands); }
    // The commands rigsim received after the first `skip`, less the information requests.
    std::vector<std::string> sets(size_t skip) {
        std::vector<std::string> out;
        for (const std::string& l : simLogFrom(skip)) {
            if (l != "IF;") out.push_back(l);
        }
        return out;
    }
};

}  // namespace e2e
