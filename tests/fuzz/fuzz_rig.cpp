/*
 * One scratch directory serves the whole process: enterWorkDir() records its path once, and both
 * the emptying and the removal at exit work from it.
 */
#include "fuzz_rig.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace rp::fuzz {

namespace {

std::string gWorkDir;

void removeWorkDir() {
    if (gWorkDir.empty()) return;
    // rmdir takes only an empty directory, so the files go first.
    emptyWorkDir();
    ::rmdir(gWorkDir.c_str());
}

}  // namespace

void enterWorkDir() {
    if (!gWorkDir.empty()) return;
    struct stat st {};
    const char* tmp = std::getenv("TMPDIR");
    std::string base = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : (tmp ? tmp : "/tmp");
    std::string tmpl = base + "/rigpilot-fuzz-XXXXXX";
    // mkdtemp writes the real name over the X's in tmpl.
    if (::mkdtemp(tmpl.data()) == nullptr || ::chdir(tmpl.c_str()) != 0) fail("no work directory");
    gWorkDir = tmpl;
    std::atexit(removeWorkDir);
}

void emptyWorkDir() {
    DIR* d = ::opendir(gWorkDir.c_str());
    // Before enterWorkDir() the path is empty, so opendir fails and nothing is deleted.
    if (d == nullptr) return;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        ::unlink((gWorkDir + "/" + name).c_str());
    }
    ::closedir(d);
}

}  // namespace rp::fuzz
