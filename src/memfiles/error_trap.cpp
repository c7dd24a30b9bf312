#include "memfiles/error_trap.h"

namespace rp {

void ShowFileErrorAndWait(Program& p, int code) {
    p.clearPromptLine();
    p.at(13, 1, 15, 4,
         code == kFileNotFound ? " FILE NOT FOUND ERROR - PRESS ESC KEY TO RESUME "
                               : " WRITE ERROR - PRESS ESC KEY TO RESUME ");
    p.con.beep();
    p.con.beep();
    for (;;) {
        p.discardTypeAhead();
        if (p.waitKey() == "\x1b") return;
    }
}

}  // namespace rp
