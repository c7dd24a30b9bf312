// Telling systemd how the service is doing: the datagrams as they arrive on a real AF_UNIX
// socket, by path and abstract name, what the environment switches on, and the watchdog's pace.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/service_notify.h"

namespace rp {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// The manager's end: a datagram socket bound at a path or an abstract name.
struct Manager {
    int fd = -1;
    std::string address;
    std::string path;  // to remove

    explicit Manager(bool abstract) {
        fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        const std::string name = "rigpilot-notify-" + std::to_string(::getpid()) + (abstract ? "-a" : "-p");
        socklen_t len;
        if (abstract) {
            address = "@" + name;
            std::memcpy(sa.sun_path + 1, name.data(), name.size());
            len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        } else {
            path = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) + "/" + name;
            ::unlink(path.c_str());
            address = path;
            std::memcpy(sa.sun_path, path.data(), path.size());
            len = sizeof sa;
        }
        if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), len) != 0) ADD_FAILURE() << "cannot bind " << address;
    }
    ~Manager() {
        ::close(fd);
        if (!path.empty()) ::unlink(path.c_str());
    }
    // The next datagram, or "<none>" (a datagram to a local socket is there once sendto returns).
    std::string next() {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) return "<none>";
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        return n < 0 ? "<error>" : std::string(buf, static_cast<size_t>(n));
    }
};

TEST(ServiceNotifier, SendsTheStatesAsDatagrams) {
    for (bool abstract : {false, true}) {
        SCOPED_TRACE(abstract ? "abstract name" : "path");
        Manager m(abstract);
        ServiceNotifier n(m.address, microseconds(0));
        ASSERT_TRUE(n.enabled());
        const ServiceNotifier::Time t0{};
        // A status before READY waits for it; READY carries the latest.
        n.status("waiting for the radio");
        EXPECT_EQ(m.next(), "<none>");
        n.ready("radio answering, 0 clients", t0);
        EXPECT_EQ(m.next(), "READY=1\nSTATUS=radio answering, 0 clients");
        n.status("radio answering, 2 clients");
        EXPECT_EQ(m.next(), "STATUS=radio answering, 2 clients");
        n.status("radio answering, 2 clients");  // the same again: nothing
        n.status("radio not answering, 2 clients");
        EXPECT_EQ(m.next(), "STATUS=radio not answering, 2 clients");
        n.stopping();
        EXPECT_EQ(m.next(), "STOPPING=1");
        EXPECT_EQ(m.next(), "<none>");
        // No watchdog asked for: none sent.
        n.watchdog(t0 + std::chrono::hours(1));
        EXPECT_EQ(m.next(), "<none>");
        EXPECT_EQ(n.msUntilWatchdog(t0), -1);
    }
}

TEST(ServiceNotifier, TheWatchdogGoesAtHalfTheManagersTimeOut) {
    Manager m(false);
    ServiceNotifier n(m.address, microseconds(3'000'000));
    const ServiceNotifier::Time t0{};
    n.ready("starting", t0);
    EXPECT_EQ(m.next(), "READY=1\nSTATUS=starting");
    EXPECT_EQ(n.msUntilWatchdog(t0), 1500);
    n.watchdog(t0 + milliseconds(1499));
    EXPECT_EQ(m.next(), "<none>");
    EXPECT_EQ(n.msUntilWatchdog(t0 + milliseconds(1499)), 1);
    n.watchdog(t0 + milliseconds(1500));
    EXPECT_EQ(m.next(), "WATCHDOG=1");
    EXPECT_EQ(n.msUntilWatchdog(t0 + milliseconds(1500)), 1500);
    // A loop that was held up sends at once, and counts on from then.
    n.watchdog(t0 + milliseconds(9000));
    EXPECT_EQ(m.next(), "WATCHDOG=1");
    EXPECT_EQ(n.msUntilWatchdog(t0 + milliseconds(9100)), 1400);
}

TEST(ServiceNotifier, TheEnvironmentSaysWhetherAndHow) {
    Manager m(false);
    struct Case {
        const char* socket;  // nullptr: unset
        const char* usec;
        const char* pid;     // "self": this process
        bool enabled;
        int watchdogMs;      // msUntilWatchdog right after ready
    };
    const std::string self = std::to_string(::getpid());
    const Case cases[] = {
        {nullptr, "2000000", nullptr, false, -1},
        {"", nullptr, nullptr, false, -1},
        {"relative/path", nullptr, nullptr, false, -1},
        {"manager", nullptr, nullptr, true, -1},
        {"manager", "2000000", nullptr, true, 1000},
        {"manager", "2000000", "self", true, 1000},
        {"manager", "2000000", "1", true, -1},  // the watchdog is another process's
        {"manager", "lots", nullptr, true, -1},
    };
    for (const Case& c : cases) {
        const std::string socket = c.socket && std::strcmp(c.socket, "manager") == 0 ? m.address : (c.socket ? c.socket : "");
        auto put = [](const char* name, const char* value) {
            if (value) {
                setenv(name, value, 1);
            } else {
                unsetenv(name);
            }
        };
        put("NOTIFY_SOCKET", c.socket ? socket.c_str() : nullptr);
        put("WATCHDOG_USEC", c.usec);
        put("WATCHDOG_PID", c.pid && std::strcmp(c.pid, "self") == 0 ? self.c_str() : c.pid);
        ServiceNotifier n = ServiceNotifier::fromEnvironment();
        EXPECT_EQ(n.enabled(), c.enabled) << (c.socket ? c.socket : "(unset)");
        n.ready("up", ServiceNotifier::Time{});
        EXPECT_EQ(n.msUntilWatchdog(ServiceNotifier::Time{}), c.watchdogMs) << (c.socket ? c.socket : "(unset)");
        if (n.enabled()) {
            EXPECT_EQ(m.next(), "READY=1\nSTATUS=up");
        }
    }
    unsetenv("NOTIFY_SOCKET");
    unsetenv("WATCHDOG_USEC");
    unsetenv("WATCHDOG_PID");
}

}  // namespace
}  // namespace rp
