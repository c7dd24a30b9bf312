// The satellite commands, which run without the screen: passes and track.
#pragma once

#include <vector>

#include "app/cli.h"

namespace rp::cli {

// Their rows of the command table.
std::vector<Command> orbitCommands();

}  // namespace rp::cli
