/*
 * Keeps one datagram socket and the peer's address bytes, and sends short state messages through
 * them. A negative fd_ means off: send() then returns false at once and the watchdog methods do
 * nothing, so callers need no check of their own. ready() comes first, since it starts the
 * watchdog count and lets status() send; after that the main loop calls watchdog() and can size
 * its wait with msUntilWatchdog().
 */
#include "platform/service_notify.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/deadline.h"

#include "platform/digits.h"

namespace rp {

ServiceNotifier::ServiceNotifier(const std::string& address, std::chrono::microseconds watchdog) {
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    const bool abstract = !address.empty() && address[0] == '@';
    // A path needs room for its terminating NUL; an abstract name is its bytes after a NUL.
    if (address.empty() || (address[0] != '/' && !abstract) || address.size() >= sizeof sa.sun_path) return;
    std::memcpy(sa.sun_path, address.data(), address.size());
    if (abstract) sa.sun_path[0] = '\0';
    // The length tells the kernel where an abstract name ends. With the path at offset 2, "@abc"
    // gives 2 + 4 = 6, while "/a/b" gives 2 + 4 + 1 = 7 with its NUL.
    const size_t length = offsetof(sockaddr_un, sun_path) + address.size() + (abstract ? 0 : 1);
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    address_.assign(reinterpret_cast<const char*>(&sa), length);
    // A time-out of 30 s gives a message every 15 s, so one late turn of the loop does not miss
    // it.
    every_ = watchdog / 2;
}

ServiceNotifier ServiceNotifier::fromEnvironment() {
    const char* socket = std::getenv("NOTIFY_SOCKET");
    if (!socket || !*socket) return {};
    std::chrono::microseconds watchdog{0};
    const char* usec = std::getenv("WATCHDOG_USEC");
    const char* pid = std::getenv("WATCHDOG_PID");
    const bool forUs = !pid || !*pid || (allDigits(pid) && std::strtol(pid, nullptr, 10) == ::getpid());
    // At most 18 digits are taken, which fit in a signed 64-bit count.
    if (usec && allDigits(usec) && std::strlen(usec) < 19 && forUs) {
        watchdog = std::chrono::microseconds(std::strtoll(usec, nullptr, 10));
    }
    return ServiceNotifier(socket, watchdog);
}

ServiceNotifier::~ServiceNotifier() {
    if (fd_ >= 0) ::close(fd_);
}

// The member initialisers have set fd_ to -1 before the assignment runs, so it finds nothing to
// close.
ServiceNotifier::ServiceNotifier(ServiceNotifier&& other) noexcept { *this = std::move(other); }

ServiceNotifier& ServiceNotifier::operator=(ServiceNotifier&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        address_ = std::move(other.address_);
        every_ = other.every_;
        lastWatchdog_ = other.lastWatchdog_;
        readySent_ = other.readySent_;
        status_ = std::move(other.status_);
    }
    return *this;
}

bool ServiceNotifier::send(const std::string& message) {
    if (fd_ < 0) return false;
    for (;;) {
        const ssize_t n = ::sendto(fd_, message.data(), message.size(), MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr*>(address_.data()),
                                   static_cast<socklen_t>(address_.size()));
        if (n >= 0) return true;
        if (errno != EINTR) return false;
    }
}

void ServiceNotifier::ready(const std::string& status, Time now) {
    status_ = status;
    readySent_ = true;
    lastWatchdog_ = now;
    send("READY=1\nSTATUS=" + status);
}

void ServiceNotifier::status(const std::string& text) {
    // Before ready() a text is only remembered, and ready() replaces it with its own.
    if (text == status_) return;
    status_ = text;
    if (readySent_) send("STATUS=" + text);
}

void ServiceNotifier::stopping() { send("STOPPING=1"); }

void ServiceNotifier::watchdog(Time now) {
    if (fd_ < 0 || every_.count() <= 0 || now - lastWatchdog_ < every_) return;
    lastWatchdog_ = now;
    send("WATCHDOG=1");
}

int ServiceNotifier::msUntilWatchdog(Time now) const {
    if (fd_ < 0 || every_.count() <= 0) return -1;
    return msLeft(lastWatchdog_ + every_ - now);
}

}  // namespace rp
