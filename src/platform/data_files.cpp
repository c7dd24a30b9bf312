/*
 * Builds data paths from environment variables and the running program's own location, and lists a
 * directory's files by suffix. The path functions only compose strings; a directory that does not
 * exist shows up when listFiles() fails to open it.
 */
#include "platform/data_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace rp {

namespace {

// A value that is not an absolute path counts as unset. Without HOME the result starts at the
// root, as in /.local/share.
std::string fromEnvironment(const char* variable, const char* fallbackUnderHome) {
    if (const char* v = std::getenv(variable); v && *v == '/') return v;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "") + fallbackUnderHome;
}

std::string executableDirectory() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    // readlink() writes no terminating null, so the returned length bounds the string.
    std::string path(buf, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

}  // namespace

std::string userDataHome() { return fromEnvironment("XDG_DATA_HOME", "/.local/share"); }

std::string userConfigHome() { return fromEnvironment("XDG_CONFIG_HOME", "/.config"); }

std::vector<std::string> installedDataDirectories() {
    const std::string bin = executableDirectory();
    if (bin.empty()) return {};
    // For /usr/bin/rigpilot, `bin` is /usr/bin and the first entry becomes /usr/share/rigpilot.
    const std::string prefix = bin.substr(0, bin.rfind('/'));
    return {prefix + "/share/rigpilot", bin + "/data"};
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool listFiles(const std::string& dir, const std::vector<std::string>& suffixes, std::vector<std::string>& files,
               std::string& error) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        error = dir + ": " + std::strerror(errno);
        return false;
    }
    // Cleared only after the directory has opened, so a failed call leaves the caller's list
    // untouched.
    files.clear();
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.empty() || name[0] == '.') continue;
        const bool wanted = std::any_of(suffixes.begin(), suffixes.end(), [&](const std::string& s) {
            return name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
        });
        if (wanted && isRegularFile(dir + "/" + name)) files.push_back(dir + "/" + name);
    }
    ::closedir(d);
    std::sort(files.begin(), files.end());
    return true;
}

}  // namespace rp
