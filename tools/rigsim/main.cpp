// rigsim: a Kenwood TS-790A on a pseudo-terminal, for rigpilot to talk to.
#include <csignal>
#include <cstdio>
#include <iostream>

#include "options.h"
#include "simulator.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

}  // namespace

int main(int argc, char** argv) {
    rigsim::Options options;
    std::string error;
    if (!rigsim::ParseOptions(argc, argv, options, error)) {
        std::cerr << "rigsim: " << error << "\n" << rigsim::Usage();
        return 2;
    }
    if (options.help) {
        std::cout << rigsim::Usage();
        return 0;
    }

    // The stop signals are held back except while the loop waits, so they always end a wait
    // and never fall between a check and the wait.
    sigset_t stops;
    sigemptyset(&stops);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, s);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    struct sigaction sa{};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    rigsim::Simulator sim(options);
    if (!sim.start(error)) {
        std::cerr << "rigsim: " << error << "\n";
        return 1;
    }
    std::cout << "rigsim: " << sim.slavePath() << std::endl;
    sim.run(g_stop);
    return 0;
}
