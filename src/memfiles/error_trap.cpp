#include "memfiles/error_trap.h"

#include "display/display.h"

namespace rp {

void ShowPromptErrorAndWait(Program& p, const std::string& message) {
    const PromptLineOwner owner(p);
    p.clearPromptLine();
    p.at(13, 1, 15, 4, message);
    p.beepTwice();
    for (;;) {
        p.discardTypeAhead();
        if (p.waitKey() == "\x1b") return;
    }
}

void ShowFileErrorAndWait(Program& p, int code) {
    ShowPromptErrorAndWait(p, code == kFileNotFound
                                  ? " FILE NOT FOUND ERROR - PRESS ESC KEY TO RESUME "
                                  : " WRITE ERROR - PRESS ESC KEY TO RESUME ");
}

void FileNotFoundScreen(Program& p) {
    ShowFileErrorAndWait(p, kFileNotFound);
    throw ResumeLoad{};
}

void WriteErrorScreen(Program& p, int code) {
    ShowFileErrorAndWait(p, code);
    p.clearPromptLine();
    throw ResumeMenu{};
}

void ErrorTrap(Program& p, int code, const std::string& reason) {
    if (code == kFileNotFound) FileNotFoundScreen(p);
    if (isWriteErrorCode(code)) WriteErrorScreen(p, code);
    if (code == kDeviceTimeout) ShowPortError(p, reason);
    // The catcher of the link recovery empties the reply in progress, asks the radio for a
    // fresh information reply and resumes the main loop.
    if (code == kBadArgument) throw LinkRecovery{};
}

}  // namespace rp
