// The console of the headless mode: no terminal at all. Whatever the program draws stays in
// the screen model and goes nowhere; there is no keyboard, so a wait for a key lasts until a
// descriptor (the radio, the rigctld sockets) has something or the time is up. Standard input
// may be /dev/null and TERM unset.
//
// SIGTERM, SIGHUP and SIGINT are held back outside the waits and let through only inside
// them (ppoll with the signal mask), so a signal is never lost between the check and the
// wait: it ends the next wait at once and is raised from there as Terminated.
#pragma once

#include <poll.h>
#include <signal.h>

#include <vector>

#include "platform/console.h"

namespace rp {

class HeadlessConsole : public Console {
public:
    HeadlessConsole();
    ~HeadlessConsole() override;
    HeadlessConsole(const HeadlessConsole&) = delete;
    HeadlessConsole& operator=(const HeadlessConsole&) = delete;

    void beep() override {}
    void flush() override {}
    std::string inkey() override { return ""; }
    void waitForInput(const std::vector<int>& otherFds, std::chrono::microseconds timeout, bool watchKeys) override;

private:
    sigset_t before_{};  // the mask in force before, with the three signals let through in waits
    struct sigaction old_[3]{};  // the handlers before, given back at the end
    std::vector<pollfd> pollFds_;
};

}  // namespace rp
