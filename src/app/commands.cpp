// The subcommands: one row each, with the function that does the work.
#include "app/cli.h"

namespace rp::cli {

const std::vector<Command>& commands() {
    static const std::vector<Command> kCommands = {
    };
    return kCommands;
}

}  // namespace rp::cli
