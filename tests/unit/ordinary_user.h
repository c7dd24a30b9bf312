// Runs part of a test as an ordinary user, for the permission checks that root passes.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace rp::test {

constexpr uid_t kOrdinaryUser = 65534;

// Runs `body` in a child process as an ordinary user (when the tests run as root, which may
// open anything), giving it `device` first unless that is empty; its exit status is the
// result, 0 for success.
inline int asOrdinaryUser(const std::string& device, const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0) {
            if (!device.empty() && ::chown(device.c_str(), kOrdinaryUser, kOrdinaryUser) != 0) _exit(3);
            if (setuid(kOrdinaryUser) != 0) _exit(3);
        }
        _exit(body());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace rp::test
