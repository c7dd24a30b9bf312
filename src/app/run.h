// The program's two ways of running, after the command line: full screen in a terminal, or
// headless (rigpilot serve) as a service. One program core serves both; only the console and
// what the program tells outside the screen differ.
#pragma once

#include "app/cli.h"

namespace rp::app {

int RunFullScreen(const cli::ProgramOptions& start);
int RunHeadless(const cli::ProgramOptions& start);

}  // namespace rp::app
