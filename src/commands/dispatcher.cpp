// Placeholder dispatcher: Q/q, Escape and keys without a row; the key table comes with the
// keyboard work.
#include "commands/commands.h"
#include "core/wire.h"

namespace rp {

void DispatchKey(Program& p) {
    auto& cmd = p.st.pendingCommand;
    p.discardTypeAhead();
    cmd = p.waitKey();
    p.pause(2000);
    if (cmd.size() == 1 && (cmd[0] == 'Q' || cmd[0] == 'q')) return;
    if (cmd == "\x1b") throw RestartRequested{};
    cmd += wire::kInfoRequest;
}

}  // namespace rp
