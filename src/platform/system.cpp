#include "platform/system.h"

#include <ctime>

namespace rp {

void SystemClock::now(std::string& date, std::string& time) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char d[16];
    char h[16];
    std::strftime(d, sizeof d, "%m-%d-%Y", &tm);
    std::strftime(h, sizeof h, "%H:%M:%S", &tm);
    date = d;
    time = h;
}

}  // namespace rp

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/console.h"

namespace rp {

namespace {

// A shell with job control moves itself into a process group of its own and makes that the
// terminal's foreground group; most give it back on leaving, but one that was killed cannot.
// Reading the keyboard from a background group would stop the program, so the terminal is
// taken back in any case.
void takeBackTerminal() {
    if (!::isatty(STDIN_FILENO)) return;
    struct sigaction ignore {};
    struct sigaction oldTtou {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, &oldTtou);
    ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    sigaction(SIGTTOU, &oldTtou, nullptr);
}

}  // namespace

bool CommandShell::run(Console& console, const std::string& banner) {
    const char* env = std::getenv("SHELL");
    const std::string shell = (env && *env) ? env : "/bin/sh";
    console.suspend();
    // The terminal is in its normal mode now: clear it and put the banner on row 2 ourselves.
    const std::string intro = "\033[0m\033[97;40m\033[2J\033[2;1H" + banner;
    ssize_t ignored = ::write(STDOUT_FILENO, intro.data(), intro.size());
    (void)ignored;

    // A pipe closed on exec tells whether the shell could be started at all.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        console.resume();
        return false;
    }
    struct sigaction ignore {};
    struct sigaction oldInt {};
    struct sigaction oldQuit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
        ::execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
        int err = errno;
        ssize_t w = ::write(pipeFds[1], &err, sizeof err);
        (void)w;
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    bool started = false;
    if (pid > 0) {
        int err = 0;
        ssize_t n;
        do {
            n = ::read(pipeFds[0], &err, sizeof err);
        } while (n < 0 && errno == EINTR);
        started = n == 0;  // closed by a successful exec
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(pipeFds[0]);
    takeBackTerminal();
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    console.resume();
    return started;
}

}  // namespace rp
