// The file-error messages of the program-wide error trap.
#pragma once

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

}  // namespace rp
