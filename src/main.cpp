// rigpilot: station control of the TS-790A from the keyboard, or without a screen as the
// station's radio server (rigpilot serve).
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/run.h"

int main(int argc, char** argv) {
    using namespace rp;
    cli::ProgramOptions start;
    if (auto status = cli::dispatch({argv + 1, argv + argc}, cli::commands(), start, stdout, stderr)) {
        return *status;
    }
    return start.headless ? app::RunHeadless(start) : app::RunFullScreen(start);
}
