// What the rigctld tests share: a free port, a client on a plain socket (from a chosen
// loopback address if need be), and rigpilot started with its server on COM1.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

using Clock = std::chrono::steady_clock;
// A client on a plain socket, from a chosen loopback address if need be.
struct SourceClient {
    int fd = -1;
    explicit SourceClient(int port, const char* from = nullptr) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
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
    ~SourceClient() { close(); }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    // Sends and reads until `lines` whole lines have come (or 2 s have passed, or it closed).
    std::string ask(const std::string& request, int lines = 1) const {
        (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        std::string got;
        const auto end = Clock::now() + std::chrono::seconds(2);
        while (std::count(got.begin(), got.end(), '\n') < lines && Clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buf[8192];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return got + "<closed>";
            got.append(buf, static_cast<size_t>(n));
        }
        return got;
    }
};

class SharingServer : public Session {
protected:
    int port = 0;
    // rigpilot serving on the port (`listen` "ADDR:" before it, if given), with `args` after
    // it, started on COM1 up to the panel.
    void startShared(const std::vector<std::string>& simOptions = {}, const std::string& args = "",
                     const std::string& env = "", const std::string& listen = "") {
        ASSERT_EQ(access(kRigctl, X_OK), 0) << "Hamlib's rigctl is needed (Debian libhamlib-utils)";
        port = freePort();
        start(simOptions, env, "--rigctld=" + listen + std::to_string(port) + (args.empty() ? "" : " " + args));
        key("1");
        ASSERT_TRUE(waitFor("the start-up commands", [&] { return simRaw() == kStartupBytes; }));
        ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
    }
    Ran rigctl(const std::vector<std::string>& commands) {
        std::vector<std::string> argv = {kRigctl, "-m", "2", "-r", "127.0.0.1:" + std::to_string(port)};
        argv.insert(argv.end(), commands.begin(), commands.end());
        return runCommand(argv);
    }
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
