/*
 * Opens the pseudo-terminal and publishes its path as a link or a file. Both kinds of publishing
 * build the new item under a temporary name beside the target and then rename it, so the old one
 * stays until the new one is complete.
 */
#include "pty_port.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace rigsim {

namespace {
// Reads errno, so it has to run before another call can change it; open() therefore calls it ahead
// of close().
std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }
}  // namespace

bool PtyPort::open(std::string& error) {
    close();
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0) {
        error = SystemError("posix_openpt");
        return false;
    }
    const char* name = nullptr;
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 || (name = ptsname(master_)) == nullptr) {
        error = SystemError("pty");
        close();
        return false;
    }
    slave_ = name;
    // Settings made on the master are the slave's: raw bytes, no echo, no line editing.
    termios t{};
    // If the settings cannot be read, they are skipped and open() still succeeds.
    if (tcgetattr(master_, &t) == 0) {
        cfmakeraw(&t);
        cfsetispeed(&t, B4800);
        cfsetospeed(&t, B4800);
        t.c_cflag |= CSTOPB | CLOCAL | CREAD;
        tcsetattr(master_, TCSANOW, &t);
    }
    return true;
}

void PtyPort::close() {
    if (master_ >= 0) ::close(master_);
    // The -1 makes a second close(), such as the destructor's, do nothing.
    master_ = -1;
}

bool MakeLink(const std::string& target, const std::string& link, std::string& error) {
    struct stat st{};
    // lstat looks at the link itself, so even a dangling link may be replaced, but a real file is
    // refused.
    if (lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        error = link + ": exists and is not a symbolic link";
        return false;
    }
    const std::string temp = link + ".rigsim-" + std::to_string(getpid());
    ::unlink(temp.c_str());
    if (symlink(target.c_str(), temp.c_str()) != 0 || rename(temp.c_str(), link.c_str()) != 0) {
        error = SystemError(link);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool WriteWhole(const std::string& path, const std::string& text, std::string& error) {
    const std::string temp = path + ".rigsim-" + std::to_string(getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A short write counts as a failure, and the old file stays in place.
    bool ok = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) ::close(fd);
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        error = SystemError(path);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace rigsim
