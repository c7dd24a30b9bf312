#include "platform/pseudo_terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace rp {

namespace {

std::string Reason() { return std::strerror(errno); }

// A link an earlier run left behind: it points into /dev/pts and its terminal is gone.
bool StaleLink(const std::string& path) {
    char target[256];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return false;
    const std::string to(target, static_cast<size_t>(n));
    struct stat st{};
    return to.compare(0, 9, "/dev/pts/") == 0 && stat(to.c_str(), &st) != 0;
}

}  // namespace

PseudoTerminal::PseudoTerminal(const std::string& linkPath) : link_(linkPath) {
    struct stat st{};
    if (lstat(linkPath.c_str(), &st) == 0 && !StaleLink(linkPath)) {
        throw PseudoTerminalFailure{linkPath + " exists and is not a link left by an earlier run: not replaced"};
    }
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    const char* name = nullptr;
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 || (name = ptsname(master_)) == nullptr) {
        const std::string why = Reason();
        if (master_ >= 0) ::close(master_);
        throw PseudoTerminalFailure{"cannot make a pseudo-terminal: " + why};
    }
    slave_ = name;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // Raw bytes both ways, no echo: the settings the other program chooses do not matter.
    termios t{};
    if (tcgetattr(master_, &t) == 0) {
        cfmakeraw(&t);
        cfsetispeed(&t, B4800);
        cfsetospeed(&t, B4800);
        t.c_cflag |= CLOCAL | CREAD;
        tcsetattr(master_, TCSANOW, &t);
    }
    // The master reports a hang-up only once a slave has been opened and closed: done here once,
    // so that "nobody holds it" reads the same before the first program as after the last.
    if (const int slave = ::open(slave_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC); slave >= 0) ::close(slave);
    const std::string temp = linkPath + ".rigpilot-" + std::to_string(getpid());
    ::unlink(temp.c_str());
    if (symlink(slave_.c_str(), temp.c_str()) != 0 || rename(temp.c_str(), linkPath.c_str()) != 0) {
        const std::string why = Reason();
        ::unlink(temp.c_str());
        ::close(master_);
        throw PseudoTerminalFailure{"cannot link " + linkPath + " to " + slave_ + ": " + why};
    }
}

PseudoTerminal::~PseudoTerminal() {
    char target[256];
    const ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<size_t>(n)) == slave_) ::unlink(link_.c_str());
    if (master_ >= 0) ::close(master_);
}

bool PseudoTerminal::held() const {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, 0) < 0) return false;
    return (p.revents & POLLHUP) == 0;
}

long PseudoTerminal::readSome(char* buf, size_t size) {
    const ssize_t n = ::read(master_, buf, size);
    return n > 0 ? static_cast<long>(n) : 0;  // EAGAIN, or EIO while nobody holds the slave
}

size_t PseudoTerminal::writeSome(std::string_view text) {
    if (text.empty()) return 0;
    const ssize_t n = ::write(master_, text.data(), text.size());
    return n > 0 ? static_cast<size_t>(n) : 0;
}

void PseudoTerminal::discardOutput() { tcflush(master_, TCIOFLUSH); }

}  // namespace rp
