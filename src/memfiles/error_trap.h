// The program-wide error trap and its file-error messages.
#pragma once

#include <string>

#include "core/program.h"

namespace rp {

// True for the codes that show the write-error message (device error, disk full, disk not ready).
inline bool isWriteErrorCode(int code) {
    return code == kDeviceIoError || code == kDiskFull || code == kDiskNotReady;
}

// Shows " FILE NOT FOUND ERROR - PRESS ESC KEY TO RESUME " (code 53) or " WRITE ERROR - PRESS
// ESC KEY TO RESUME " (57, 61, 71) on the prompt line in bright white on red with two beeps,
// then discards waiting keys and waits for Escape, swallowing every other key. The prompt line
// is left as it is; the caller goes on at its own continuation point.
void ShowFileErrorAndWait(Program& p, int code);
// The same for any message of that kind.
void ShowPromptErrorAndWait(Program& p, const std::string& message);

// The continuation points of the file-error screens, carried up as exceptions.
struct ResumeLoad {};  // start the memory-file load again at its file-name dialog
struct ResumeMenu {};  // start the memory-file menu again from its first step

// Makes the program-wide trap the one in force.
inline void ArmErrorTrap(Program& p) { p.st.trap = Trap::Program; }

// Handles a failure by its code: file not found and the write errors show their screen and
// resume at their continuation point, a serial time-out goes to the port error screen, a bad
// argument recovers the radio link. For every other code it returns, and the caller goes on
// with the step after the failed one.
void ErrorTrap(Program& p, int code, const std::string& reason = "");

// " FILE NOT FOUND ERROR ..." until Escape, then the load starts again (throws ResumeLoad).
[[noreturn]] void FileNotFoundScreen(Program& p);
// " WRITE ERROR ..." until Escape, then the menu starts again (throws ResumeMenu).
[[noreturn]] void WriteErrorScreen(Program& p, int code);

}  // namespace rp
