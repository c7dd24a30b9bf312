/*
 * Looks up names, opens listening and outgoing TCP sockets, and moves bytes over them without
 * blocking. Listener binds one address and hands out a Connection for a waiting peer; connect()
 * starts one from our side, whose result connectOutcome() reports later. Connection and Listener
 * own their descriptor, with -1 for none, so moving one empties the source. Set-up errors come
 * back as text or as SocketFailure, while transfers answer with a count or a negative code taken
 * from errno.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace rp {

std::string PeerText(const sockaddr* peer) {
    char text[INET6_ADDRSTRLEN] = "?";
    if (peer->sa_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(peer);
        ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        return std::string(text) + ":" + std::to_string(ntohs(a->sin_port));
    }
    if (peer->sa_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(peer);
        const int port = ntohs(a->sin6_port);
        // A socket that serves both families shows an IPv4 peer as ::ffff:192.168.1.20. The last
        // four of the sixteen bytes are the IPv4 address, hence the offset of 12.
        if (IN6_IS_ADDR_V4MAPPED(&a->sin6_addr)) {
            ::inet_ntop(AF_INET, a->sin6_addr.s6_addr + 12, text, sizeof text);
            return std::string(text) + ":" + std::to_string(port);
        }
        ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
        // The brackets keep the colons of the address apart from the one before the port.
        return "[" + std::string(text) + "]:" + std::to_string(port);
    }
    return "an address of family " + std::to_string(peer->sa_family);
}


namespace {

// Accepted sockets need this too, as on Linux they do not inherit the listener's non-blocking
// flag.
void setNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Reads errno, so it must directly follow the failed call. An interrupted call counts as "nothing
// now", and the caller simply comes back later.
bool tryAgain() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

struct FreeAddresses {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using Addresses = std::unique_ptr<addrinfo, FreeAddresses>;

// The TCP addresses of `host` for port `port` (digits), freed when they go; none, and `error`
// set to the resolver's words, when the lookup fails. `flags` adds to AI_NUMERICSERV.
Addresses lookUp(const std::string& host, const std::string& port, int flags, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (int r = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); r != 0) {
        error = ::gai_strerror(r);
        return nullptr;
    }
    return Addresses(found);
}

}  // namespace

// The source gives up its descriptor, otherwise its destructor would close the one now held here.
Connection::Connection(Connection&& other) noexcept : fd_(other.fd_), peer_(other.peer_) { other.fd_ = -1; }

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        peer_ = other.peer_;
        other.fd_ = -1;
    }
    return *this;
}

long Connection::receive(char* buf, size_t size) {
    const ssize_t n = ::recv(fd_, buf, size, 0);
    // Zero passes through as the peer's orderly close; only negative results are sorted by errno.
    if (n >= 0) return static_cast<long>(n);
    return tryAgain() ? kNothingNow : kFailed;
}

long Connection::sendSome(std::string_view data) {
    const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) return static_cast<long>(n);
    return tryAgain() ? kNothingNow : kFailed;
}

void Connection::close() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a second close() harmless: the system may already have given the old number to another
    // socket.
    fd_ = -1;
}

Listener::Listener(const std::string& host, const std::string& port, int backlog) {
    std::string reason;
    const Addresses found = lookUp(host, port, AI_PASSIVE, reason);
    if (!found) throw SocketFailure{reason};
    // From here on `reason` holds the last address's failure, which is what the exception reports
    // if no address works.
    reason = "no address";
    for (addrinfo* ai = found.get(); ai; ai = ai->ai_next) {
        const int fd = ::socket(ai->ai_family, ai->ai_socktype, ai->ai_protocol);
        if (fd < 0) {
            reason = std::strerror(errno);
            continue;
        }
        // Set before bind(), so that a restarted program can take its port again while old
        // connections linger in TIME_WAIT.
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, ai->ai_addr, ai->ai_addrlen) == 0 && ::listen(fd, backlog) == 0) {
            fd_ = fd;
            break;
        }
        // Taken before close(), which may change errno.
        reason = std::strerror(errno);
        ::close(fd);
    }
    if (fd_ < 0) throw SocketFailure{reason};
    setNonBlocking(fd_);
}

Listener::~Listener() {
    if (fd_ >= 0) ::close(fd_);
}

Listener::Listener(Listener&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

// Asks the socket itself, so a Listener made with port 0 gives the number the system chose.
int Listener::port() const {
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return -1;
    char service[16] = "";
    ::getnameinfo(reinterpret_cast<sockaddr*>(&ss), len, nullptr, 0, service, sizeof service, NI_NUMERICSERV);
    return std::atoi(service);
}

std::optional<Connection> Listener::accept() {
    sockaddr_storage peer{};
    socklen_t peerLen = sizeof peer;
    const int fd = ::accept(fd_, reinterpret_cast<sockaddr*>(&peer), &peerLen);
    // Worked out anew on each call, so a later success or a plain "nothing waits" clears it. errno
    // counts only when fd is negative.
    exhausted_ = fd < 0 && (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM);
    if (fd < 0) return std::nullopt;
    setNonBlocking(fd);
    return Connection(fd, peer);
}

// A socket that is not yet writable is still connecting. Once it is, or has failed, SO_ERROR tells
// which: zero with no error or hang-up from poll() means made.
int Connection::connectOutcome(std::string& error) {
    pollfd p{fd_, POLLOUT, 0};
    const int n = ::poll(&p, 1, 0);
    if (n < 0) return tryAgain() ? 0 : (error = std::strerror(errno), -1);
    if (n == 0) return 0;
    int failure = 0;
    socklen_t len = sizeof failure;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &failure, &len) != 0) failure = errno;
    if (failure == 0 && (p.revents & (POLLERR | POLLHUP)) == 0) return 1;
    // A hang-up with no recorded error still needs words, so it is reported as a refused
    // connection.
    error = std::strerror(failure != 0 ? failure : ECONNREFUSED);
    return -1;
}

std::optional<std::string> numericAddress(const std::string& host, const std::string& port, std::string& error) {
    const Addresses found = lookUp(host, port, 0, error);
    if (!found) return std::nullopt;
    char text[INET6_ADDRSTRLEN] = "";
    // Only the first address found is given, even when the name has several.
    const int r = ::getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
    if (r != 0) {
        error = ::gai_strerror(r);
        return std::nullopt;
    }
    return std::string(text);
}

std::optional<Connection> connect(const std::string& host, const std::string& port, std::string& error) {
    const Addresses found = lookUp(host, port, 0, error);
    if (!found) return std::nullopt;
    // `error` has meaning only when nothing is returned: after a success it may still hold this
    // text or an earlier address's failure.
    error = "no address";
    std::optional<Connection> made;
    for (addrinfo* ai = found.get(); ai && !made; ai = ai->ai_next) {
        const int fd = ::socket(ai->ai_family, ai->ai_socktype, ai->ai_protocol);
        if (fd < 0) {
            error = std::strerror(errno);
            continue;
        }
        // Must come before connect(), which would otherwise wait for the handshake.
        setNonBlocking(fd);
        // An attempt in progress ends the search. If it fails later, connectOutcome() says so and
        // the remaining addresses are not tried.
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0 || errno == EINPROGRESS) {
            sockaddr_storage peer{};
            std::memcpy(&peer, ai->ai_addr, std::min(sizeof peer, static_cast<size_t>(ai->ai_addrlen)));
            made.emplace(fd, peer);
        } else {
            error = std::strerror(errno);
            ::close(fd);
        }
    }
    return made;
}

// A failed poll() gives false just as "none ready" does. Results are read by the order of add(),
// so clear() and add() come before each new set.
bool ReadyCheck::poll() { return ::poll(fds_.data(), static_cast<nfds_t>(fds_.size()), 0) > 0; }

}  // namespace rp
