#include "platform/textfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"

namespace rp {

int fileErrorCode(int err) {
    switch (err) {
        case ENOENT:
            return kFileNotFound;
        case EIO:
            return kDeviceIoError;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kDiskFull;
        case ENXIO:
        case ENODEV:
        case EAGAIN:
            return kDiskNotReady;
        default:
            return kOtherFileError;
    }
}

namespace {

[[noreturn]] void fail(const std::string& path, int err) {
    throw FileError{fileErrorCode(err), path + ": " + std::strerror(err)};
}

// Writes all of `data`, retrying short writes.
bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

std::string readFileBytes(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(path, errno);
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            fail(path, err);
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

FieldReader::FieldReader(std::string data) : data_(std::move(data)) {
    end_ = data_.find('\x1a');
    if (end_ == std::string::npos) end_ = data_.size();
}

void FieldReader::skipLineEnd() {
    // At a CR or LF: a CR LF pair counts as one line end.
    if (pos_ < end_ && data_[pos_] == '\r') {
        ++pos_;
        if (pos_ < end_ && data_[pos_] == '\n') ++pos_;
        ++line_;
    } else if (pos_ < end_ && data_[pos_] == '\n') {
        ++pos_;
        ++line_;
    }
}

void FieldReader::countLineEnds(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (data_[i] == '\n' || (data_[i] == '\r' && (i + 1 >= to || data_[i + 1] != '\n'))) ++line_;
    }
}

std::optional<std::string> FieldReader::next() {
    if (atEnd()) return std::nullopt;
    while (pos_ < end_ && data_[pos_] == ' ') ++pos_;
    std::string field;
    unclosedQuote_ = false;
    if (pos_ < end_ && data_[pos_] == '"') {
        ++pos_;
        size_t close = data_.find('"', pos_);
        if (close == std::string::npos || close > end_) {
            close = end_;
            unclosedQuote_ = true;
        }
        field = data_.substr(pos_, close - pos_);
        countLineEnds(pos_, close);
        pos_ = close < end_ ? close + 1 : end_;
        // Anything between the closing quote and the end of the field is dropped.
        while (pos_ < end_ && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
    } else {
        size_t start = pos_;
        while (pos_ < end_ && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
        field = data_.substr(start, pos_ - start);
    }
    endedLine_ = true;
    if (pos_ < end_) {
        if (data_[pos_] == ',') {
            ++pos_;
            endedLine_ = false;
        } else {
            skipLineEnd();
        }
    }
    return field;
}

bool replaceFile(const std::string& path, const std::string& data) {
    struct stat st {};
    bool exists = ::stat(path.c_str(), &st) == 0;
    const std::string dir = directoryOf(path);
    if (exists && S_ISDIR(st.st_mode)) return false;
    if (exists && ::access(path.c_str(), W_OK) != 0) return false;
    if (::access(dir.c_str(), W_OK) != 0) {
        if (exists && !S_ISREG(st.st_mode)) {
            // A device (for instance /dev/full behind a link) can be written in place only.
        } else {
            return false;
        }
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // Not a plain file (a device or a pipe behind the name): it cannot be replaced by a
        // rename, so it is written in place.
        int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) fail(path, errno);
        bool ok = writeAll(fd, data.data(), data.size());
        int err = errno;
        if (ok && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
            ok = false;
            err = errno;
        }
        if (::close(fd) != 0 && ok) {
            ok = false;
            err = errno;
        }
        if (!ok) fail(path, err);
        return true;
    }
    std::string tmp = path + ".tmpXXXXXX";
    std::string tmpl = tmp;
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) fail(path, errno);
    tmp = tmpl;
    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        fail(path, err);
    };
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    mode_t mode = exists ? (st.st_mode & 07777) : 0666;
    if (!exists) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    if (::fchmod(fd, mode) != 0) abandon(errno);
    if (!writeAll(fd, data.data(), data.size())) abandon(errno);
    if (::fsync(fd) != 0) abandon(errno);
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        fail(path, err);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        fail(path, err);
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void appendFile(const std::string& path, const std::string& data) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) fail(path, errno);
    auto abandon = [&](int err) {
        ::close(fd);
        fail(path, err);
    };
    off_t size = ::lseek(fd, 0, SEEK_END);
    off_t start = size < 0 ? 0 : size;
    if (size > 0) {
        // A Ctrl-Z within the last 128 bytes marks the end of the data: write over it.
        off_t from = size > 128 ? size - 128 : 0;
        char tail[128];
        ssize_t n = ::pread(fd, tail, static_cast<size_t>(size - from), from);
        if (n < 0) abandon(errno);
        for (ssize_t i = 0; i < n; ++i) {
            if (tail[i] == '\x1a') {
                start = from + i;
                break;
            }
        }
        if (start < size && ::ftruncate(fd, start) != 0) abandon(errno);
    }
    if (::lseek(fd, start, SEEK_SET) < 0) abandon(errno);
    if (!writeAll(fd, data.data(), data.size())) abandon(errno);
    if (::fsync(fd) != 0 && errno != EINVAL) abandon(errno);
    if (::close(fd) != 0) fail(path, errno);
}

}  // namespace rp
