/*
 * Turns end signals into an exception thrown from the wait, so the stack unwinds normally. The
 * handler only stores the signal's number in a process-wide variable, and waitForInput() collects
 * it there. The constructor sets up handlers and mask, and the destructor undoes both.
 */
#include "platform/headless_console.h"

#include <sys/prctl.h>

#include <csignal>

namespace rp {

namespace {

volatile std::sig_atomic_t gEndSignal = 0;
constexpr int kEndSignals[3] = {SIGTERM, SIGHUP, SIGINT};

void onEndSignal(int sig) { gEndSignal = sig; }

}  // namespace

HeadlessConsole::HeadlessConsole() {
    struct sigaction sa {};
    sa.sa_handler = onEndSignal;
    sigemptyset(&sa.sa_mask);
    sigset_t ends;
    sigemptyset(&ends);
    for (int i = 0; i < 3; ++i) {
        sigaction(kEndSignals[i], &sa, &old_[i]);
        sigaddset(&ends, kEndSignals[i]);
    }
    std::signal(SIGPIPE, SIG_IGN);
    sigprocmask(SIG_BLOCK, &ends, &before_);
    // This mask applies during ppoll(), so the three get through even if they were blocked at
    // startup.
    for (int s : kEndSignals) sigdelset(&before_, s);
    // Short waits end when they are due, not up to 50 us later.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

HeadlessConsole::~HeadlessConsole() {
    // Handlers go back before the unblocking, so a signal still pending reaches the earlier
    // handler.
    for (int i = 0; i < 3; ++i) sigaction(kEndSignals[i], &old_[i], nullptr);
    gEndSignal = 0;
    sigset_t ends;
    sigemptyset(&ends);
    for (int s : kEndSignals) sigaddset(&ends, s);
    sigprocmask(SIG_UNBLOCK, &ends, nullptr);
}

void HeadlessConsole::waitForInput(const std::vector<int>& otherFds, std::chrono::microseconds timeout, bool) {
    auto check = [] {
        if (gEndSignal != 0) {
            const int sig = gEndSignal;
            gEndSignal = 0;
            throw Terminated{sig};
        }
    };
    // Catches a signal that arrived between installing the handlers and blocking.
    check();
    pollFds_.clear();
    for (int fd : otherFds) pollFds_.push_back({fd, POLLIN, 0});
    timespec limit{};
    // 1,500,000 us becomes 1 s and 500,000,000 ns; a negative timeout waits without limit.
    if (timeout >= std::chrono::microseconds::zero()) {
        limit.tv_sec = static_cast<time_t>(timeout.count() / 1000000);
        limit.tv_nsec = static_cast<long>(timeout.count() % 1000000) * 1000;
    }
    ::ppoll(pollFds_.data(), static_cast<nfds_t>(pollFds_.size()),
            timeout >= std::chrono::microseconds::zero() ? &limit : nullptr, &before_);
    check();
}

}  // namespace rp
