// TCP sockets that move bytes: a listening socket, the connections it accepts, and the
// question which of them can be read now. What the bytes say is for the layers above.
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rp {

// A socket could not be set up: the system's words for why.
struct SocketFailure {
    std::string reason;
};

// A peer's address as people write it: "192.168.1.20:51234", "[fd00::7]:51234" (an
// IPv4-mapped address as IPv4).
std::string PeerText(const sockaddr* peer);

// One accepted connection, non-blocking; closed when it goes.
class Connection {
public:
    // What receive() and sendSome() give besides a count of bytes.
    static constexpr long kNothingNow = -1;  // nothing waits, or the socket takes nothing now
    static constexpr long kFailed = -2;      // the connection is broken

    Connection(int fd, const sockaddr_storage& peer) : fd_(fd), peer_(peer) {}
    ~Connection() { close(); }
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // The address the connection comes from.
    const sockaddr* peer() const { return reinterpret_cast<const sockaddr*>(&peer_); }

    // Reads at most `size` bytes of what waits: how many, 0 when the peer has closed its side,
    // kNothingNow or kFailed.
    long receive(char* buf, size_t size);
    // Writes as much of `data` as the socket takes now, never raising SIGPIPE: how many bytes,
    // kNothingNow or kFailed.
    long sendSome(std::string_view data);
    void close();
    // For a connection that connect() started: 1 made, 0 still being made, -1 failed (`error`
    // says why). Asks without waiting.
    int connectOutcome(std::string& error);

private:
    int fd_ = -1;
    sockaddr_storage peer_{};
};

// The numeric address of `host` (a numeric address or a name, looked up now, which may take
// the resolver's time) for TCP port `port`; nothing, and `error` set, when it has none.
std::optional<std::string> numericAddress(const std::string& host, const std::string& port, std::string& error);

// Starts a non-blocking TCP connection to `host` (a numeric address; a name is looked up here)
// and `port` (digits); nothing, and `error` set, when it fails at once. connectOutcome() tells
// when it is made.
std::optional<Connection> connect(const std::string& host, const std::string& port, std::string& error);

// A listening TCP socket, non-blocking.
class Listener {
public:
    // Binds the first address of `host` (a numeric address or a name) that takes port `port`
    // (digits) and listens; throws SocketFailure.
    Listener(const std::string& host, const std::string& port, int backlog);
    ~Listener();
    Listener(Listener&& other) noexcept;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    Listener& operator=(Listener&&) = delete;

    int fd() const { return fd_; }
    int port() const;  // the port bound (useful when 0 was asked for); -1 when unknown
    // The next connection waiting; nothing when none waits (or accepting failed: the next
    // call tries again).
    std::optional<Connection> accept();
    // The last accept failed for want of descriptors or memory: the connection stays waiting
    // and the listening socket readable until some are free again.
    bool exhausted() const { return exhausted_; }

private:
    int fd_ = -1;
    bool exhausted_ = false;
};

// Descriptors asked at once, without waiting, which of them can be read (or have hung up or
// failed). Kept between uses to spare the allocation.
class ReadyCheck {
public:
    void clear() { fds_.clear(); }
    // Adds a descriptor; one that is not `read` is only asked whether it hung up or failed.
    void add(int fd, bool read = true) { fds_.push_back({fd, static_cast<short>(read ? POLLIN : 0), 0}); }
    // Asks; false when none of them is ready.
    bool poll();
    // The descriptor added `i`th (from 0) can be read, has hung up or failed.
    bool ready(size_t i) const { return (fds_[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0; }
    // It can be read.
    bool readable(size_t i) const { return (fds_[i].revents & POLLIN) != 0; }

private:
    std::vector<pollfd> fds_;
};

}  // namespace rp
