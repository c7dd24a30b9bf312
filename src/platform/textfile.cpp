#include "platform/textfile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// After an append that failed part-way (`written` bytes of `data` from `start`, in a file of
// `size` bytes before it): a line cut short is taken back, so that every line of the file is
// whole. Beyond the old end it is cut off; over old bytes (after a Ctrl-Z) a Ctrl-Z is put
// where it begins, which ends the data there. The old bytes before `start` are never touched.
void takeBackCutLine(int fd, const std::string& data, size_t written, off_t start, off_t size) {
    size_t whole = 0;
    if (written >= 2) {
        const size_t lastEnd = data.rfind("\r\n", written - 2);
        if (lastEnd != std::string::npos) whole = lastEnd + 2;
    }
    if (whole >= written) return;
    const off_t cut = start + static_cast<off_t>(whole);
    if (cut >= size) {
        (void)::ftruncate(fd, cut);
        return;
    }
    (void)::ftruncate(fd, size);
    (void)::pwrite(fd, "\x1a", 1, cut);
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

std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

bool OpenQuoteToApostrophe(std::string& field) {
    const size_t first = field.find_first_not_of(' ');
    if (first == std::string::npos || field[first] != '"') return false;
    field[first] = '\'';
    return true;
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

namespace {

// The file a name stands for: the end of a chain of symbolic links, also one that does not
// exist yet; the name itself when it is no link.
std::string followLinks(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
        if (n <= 0) return p;
        const std::string target(buf, static_cast<size_t>(n));
        p = target[0] == '/' ? target : directoryOf(p) + "/" + target;
    }
    return p;
}

// Empties the file and writes `data` into it, on the disk when it returns. For a file that
// cannot be replaced by a rename: a device, or a file in a directory that may not be written.
void writeInPlace(const std::string& path, const std::string& data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) fail(path, errno);
    bool ok = writeAll(fd, data.data(), data.size());
    int err = errno;
    // A device that cannot be synchronised (EINVAL) has nothing to wait for.
    if (ok && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) fail(path, err);
}

}  // namespace

namespace {

// What stands between the file's name and mkstemp's six characters in a temporary's name.
const std::string kTemporaryMark = ".rigpilot.tmp";
constexpr size_t kUniqueChars = 6;

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The file whose temporary `entry` is ("club.str" for "club.str.rigpilot.tmpA1b2C3"), or
// nothing when it is no temporary of ours.
std::optional<std::string> temporaryOf(const std::string& entry) {
    const size_t tail = kTemporaryMark.size() + kUniqueChars;
    if (entry.size() <= tail) return std::nullopt;
    const size_t mark = entry.size() - tail;
    if (entry.compare(mark, kTemporaryMark.size(), kTemporaryMark) != 0) return std::nullopt;
    for (size_t i = entry.size() - kUniqueChars; i < entry.size(); ++i) {
        // mkstemp's letters and digits, in ASCII whatever the locale.
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return std::nullopt;
    }
    return entry.substr(0, mark);
}

// Removes the temporary at `path` when no running program holds its lock: the file locked is
// still the one of that name, and is a regular file.
bool removeIfAbandoned(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool removed = false;
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && sameFile(held, named)) {
        removed = ::unlink(path.c_str()) == 0;
    }
    ::close(fd);
    return removed;
}

// A temporary beside `path`, made, locked and still under its name (a cleaner elsewhere may
// take one between its making and its lock: then another is made). -1 with errno on failure.
int makeTemporary(const std::string& path, std::string& tmp) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        tmp = path + kTemporaryMark + std::string(kUniqueChars, 'X');
        const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat held {}, named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(tmp.c_str(), &named) == 0 &&
            sameFile(held, named)) {
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

int removeAbandonedTemporaries(const std::string& directory, const std::string& file) {
    DIR* d = ::opendir(directory.c_str());
    if (!d) return 0;
    std::vector<std::string> found;
    while (const dirent* e = ::readdir(d)) {
        const auto of = temporaryOf(e->d_name);
        if (of && (file.empty() || *of == file)) found.push_back(e->d_name);
    }
    ::closedir(d);
    int removed = 0;
    for (const std::string& name : found) removed += removeIfAbandoned(directory + "/" + name) ? 1 : 0;
    return removed;
}

bool replaceFile(const std::string& name, const std::string& data) {
    // Through a symbolic link the file it names is replaced, and the link stays.
    const std::string path = followLinks(name);
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return false;
    if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe behind the name cannot be renamed over: it is written in place.
        writeInPlace(path, data);
        return true;
    }
    // What earlier saves of this file left when they were cut short goes first.
    const size_t slash = path.rfind('/');
    (void)removeAbandonedTemporaries(directoryOf(path), slash == std::string::npos ? path : path.substr(slash + 1));
    std::string tmp;
    // Locked until it has been renamed (the close after it gives the lock back).
    int fd = makeTemporary(path, tmp);
    if (fd < 0) {
        const int err = errno;
        if (err != EACCES && err != EPERM && err != EROFS) fail(name, err);
        // The directory may not be written. A file that may be is written in place, as the
        // only way left to keep the operator's edits; a new one cannot be made at all.
        if (!exists) return false;
        writeInPlace(path, data);
        return true;
    }
    // A second descriptor of the same open file keeps the lock once the one written through
    // has been closed (and its errors seen), until the temporary's name is gone.
    const int lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    auto abandon = [&](int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        if (lock >= 0) ::close(lock);
        fail(name, err);
    };
    if (lock < 0) abandon(errno);
    mode_t mode = exists ? (st.st_mode & 07777) : 0666;
    if (!exists) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    if (::fchmod(fd, mode) != 0) abandon(errno);
    if (!writeAll(fd, data.data(), data.size())) abandon(errno);
    if (::fsync(fd) != 0) abandon(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) abandon(errno);
    if (::rename(tmp.c_str(), path.c_str()) != 0) abandon(errno);
    ::close(lock);
    // Make the rename itself durable.
    int dfd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    // Nothing to write: the file is created if missing and otherwise left byte for byte.
    if (data.empty()) {
        if (::close(fd) != 0) fail(path, errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) abandon(errno);
    const off_t size = S_ISREG(st.st_mode) ? st.st_size : 0;
    off_t start = size;
    if (size > 0) {
        // The first Ctrl-Z within the last 128 bytes marks the end of the data: writing
        // starts on it. Nothing else of the file is cut or changed.
        const off_t from = size > 128 ? size - 128 : 0;
        char tail[128];
        ssize_t n = ::pread(fd, tail, static_cast<size_t>(size - from), from);
        if (n < 0) abandon(errno);
        for (ssize_t i = 0; i < n; ++i) {
            if (tail[i] == '\x1a') {
                start = from + i;
                break;
            }
        }
    }
    size_t written = 0;
    while (written < data.size()) {
        const ssize_t w = ::pwrite(fd, data.data() + written, data.size() - written,
                                   start + static_cast<off_t>(written));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            const int err = w < 0 ? errno : EIO;
            takeBackCutLine(fd, data, written, start, size);
            abandon(err);
        }
        written += static_cast<size_t>(w);
    }
    if (::fsync(fd) != 0 && errno != EINVAL) abandon(errno);
    if (::close(fd) != 0) fail(path, errno);
}

}  // namespace rp
