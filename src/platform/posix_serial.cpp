#include "platform/posix_serial.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "platform/errors.h"

namespace rp {

namespace {

speed_t speedOf(int baud) {
    switch (baud) {
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        default: return B0;
    }
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

// How long a write may wait for room in the output buffer before the line counts as timed out.
constexpr int kWriteTimeoutMs = 5000;
constexpr int kCtsTimeoutMs = 1000;

}  // namespace

LineOptions parseLineOptions(const std::string& options) {
    LineOptions o;
    const auto colon = options.find(':');
    const auto fields = split(colon == std::string::npos ? options : options.substr(colon + 1), ',');
    auto bad = [&] { throw PortFailure{"unusable line settings \"" + options + "\""}; };
    if (fields.size() < 4) bad();
    try {
        o.baud = std::stoi(fields[0]);
        o.dataBits = std::stoi(fields[2]);
        o.stopBits = std::stoi(fields[3]);
    } catch (...) {
        bad();
    }
    if (fields[1].size() != 1) bad();
    o.parity = static_cast<char>(std::tolower(static_cast<unsigned char>(fields[1][0])));
    if (speedOf(o.baud) == B0 || (o.parity != 'n' && o.parity != 'e' && o.parity != 'o') ||
        (o.dataBits != 7 && o.dataBits != 8) || (o.stopBits != 1 && o.stopBits != 2)) {
        bad();
    }
    for (size_t i = 4; i < fields.size(); ++i) {
        const std::string& f = fields[i];
        if (f.rfind("cs", 0) == 0) o.waitForCts = false;  // "cs" with no number: never wait
        if (f == "pe") o.parityCheck = true;
        // "ds" and the absent "cd": no modem line is waited for when opening.
    }
    return o;
}

void PosixSerialPort::fail(const std::string& what, int err) {
    // On an open line an input/output error means the other end has gone.
    const std::string w = (what.empty() && err == EIO && fd_ >= 0) ? "the line hung up" : what;
    std::string reason = device_ + ": " + w;
    if (err != 0) reason += (w.empty() ? "" : " (") + std::string(std::strerror(err)) + (w.empty() ? "" : ")");
    close();
    throw PortFailure{reason};
}

void PosixSerialPort::open(const std::string& device, const std::string& options) {
    close();
    device_ = device;
    options_ = parseLineOptions(options);
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) fail("", errno);
    if (!::isatty(fd_)) fail("not a serial port", 0);
    // The radio's port is ours alone: a lock for every program, and exclusive mode for the tty.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        fail(errno == EWOULDBLOCK ? "in use by another program" : "cannot be locked",
             errno == EWOULDBLOCK ? 0 : errno);
    }
    ::ioctl(fd_, TIOCEXCL);

    termios t{};
    if (::tcgetattr(fd_, &t) != 0) fail("cannot read the line settings", errno);
    ::cfmakeraw(&t);
    const speed_t speed = speedOf(options_.baud);
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD | (options_.dataBits == 8 ? CS8 : CS7);
    if (options_.stopBits == 2) t.c_cflag |= CSTOPB;
    if (options_.parity != 'n') t.c_cflag |= PARENB | (options_.parity == 'o' ? PARODD : 0);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | PARMRK | IGNPAR);
    if (options_.parityCheck) t.c_iflag |= INPCK;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(fd_, TCSANOW, &t) != 0) fail("cannot set the line settings", errno);
    // tcsetattr succeeds when any of the changes took: read them back.
    termios back{};
    if (::tcgetattr(fd_, &back) != 0) fail("cannot read the line settings", errno);
    if ((back.c_cflag & CSIZE) != (t.c_cflag & CSIZE) ||
        (back.c_cflag & (PARENB | CSTOPB | CLOCAL)) != (t.c_cflag & (PARENB | CSTOPB | CLOCAL)) ||
        ::cfgetospeed(&back) != speed) {
        fail("does not take 4800 baud 8N2", 0);
    }
    // The radio's interface unit needs RTS to send; DTR is asserted as well. A pseudo-terminal
    // has no modem lines, which is fine.
    int lines = TIOCM_RTS | TIOCM_DTR;
    ::ioctl(fd_, TIOCMBIS, &lines);
    // Whatever was left unread from an earlier run belongs to nobody now.
    ::tcflush(fd_, TCIFLUSH);
}

void PosixSerialPort::close() {
    if (fd_ >= 0) {
        // Exclusive mode outlives the close on some ttys (pseudo-terminals): without this the
        // next open by an ordinary user would be refused as busy.
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
    }
}

void PosixSerialPort::write(const std::string& text) {
    if (fd_ < 0) throw PortFailure{"write to a port that is not open"};
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n > 0) {
            p += n;
            left -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // The output buffer is full: wait for room, but not for ever.
            pollfd pfd{fd_, POLLOUT, 0};
            int r = ::poll(&pfd, 1, options_.waitForCts ? kCtsTimeoutMs : kWriteTimeoutMs);
            if (r == 0) fail("timed out sending to the radio", 0);
            if (r < 0 && errno != EINTR) fail("", errno);
            if (r > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))) fail("the line hung up", 0);
            continue;
        }
        fail("", n < 0 ? errno : EIO);
    }
}

int PosixSerialPort::waiting() {
    if (fd_ < 0) return 0;
    int n = 0;
    if (::ioctl(fd_, FIONREAD, &n) != 0) fail("", errno);
    if (n > 0) return n;
    pollfd pfd{fd_, POLLIN, 0};
    if (::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        fail("the line hung up (adapter unplugged?)", 0);
    }
    return 0;
}

std::string PosixSerialPort::read(int count) {
    if (fd_ < 0) throw PortFailure{"bad file number: the port is not open"};
    std::string out;
    if (count <= 0) return out;
    out.resize(static_cast<size_t>(count));
    size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::read(fd_, &out[got], out.size() - got);
        if (n > 0) {
            got += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        fail(n == 0 ? "the line hung up (adapter unplugged?)" : "", n == 0 ? 0 : errno);
    }
    out.resize(got);
    return out;
}

}  // namespace rp
