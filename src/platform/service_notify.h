// Telling systemd how the service is doing, as a unit of Type=notify expects: READY once it
// serves, STATUS in a few words, WATCHDOG while its main loop runs, STOPPING on the way out.
// This is systemd's documented datagram protocol (sd_notify(3)): newline-separated
// assignments in one datagram to the AF_UNIX socket named by NOTIFY_SOCKET ("@" at its
// start names an abstract socket). It is a few lines of socket code, so the program does not
// need libsystemd for it. Without NOTIFY_SOCKET (not started by systemd) nothing is sent.
#pragma once

#include <chrono>
#include <string>

namespace rp {

class ServiceNotifier {
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;

    // Off: sends nothing.
    ServiceNotifier() = default;
    // To the socket at `address` (a path, or "@name"); `watchdog`: the manager's watchdog
    // time-out (WATCHDOG_USEC), zero for none. An address that cannot be used turns it off.
    ServiceNotifier(const std::string& address, std::chrono::microseconds watchdog);
    // As systemd says in the environment: NOTIFY_SOCKET, and WATCHDOG_USEC when WATCHDOG_PID is
    // unset or this process.
    static ServiceNotifier fromEnvironment();
    ~ServiceNotifier();
    ServiceNotifier(ServiceNotifier&& other) noexcept;
    ServiceNotifier& operator=(ServiceNotifier&& other) noexcept;
    ServiceNotifier(const ServiceNotifier&) = delete;
    ServiceNotifier& operator=(const ServiceNotifier&) = delete;

    bool enabled() const { return fd_ >= 0; }

    // The service is up, as `status` says; the watchdog is counted from `now`.
    void ready(const std::string& status, Time now);
    // A new status line; the same one again is not sent.
    void status(const std::string& text);
    // The service is ending.
    void stopping();

    // The watchdog is kept at twice the pace the manager asks for: sent when half its
    // time-out has passed since the last one.
    void watchdog(Time now);
    // Milliseconds until the next watchdog message is due; -1 when there is no watchdog.
    int msUntilWatchdog(Time now) const;

    // One datagram; false when it could not be sent.
    bool send(const std::string& message);

private:
    int fd_ = -1;
    std::string address_;  // the sockaddr_un bytes of the peer
    std::chrono::microseconds every_{0};
    Time lastWatchdog_{};
    bool readySent_ = false;
    std::string status_;
};

}  // namespace rp
