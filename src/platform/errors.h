// Failures that the platform reports. They are carried up as exceptions to the one error trap
// in force, which decides where the program goes on.
#pragma once

#include <string>

namespace rp {

// Error codes of the program's error trap.
enum ErrorCode {
    kBadArgument = 5,      // an operation given an argument it cannot take
    kDeviceTimeout = 24,   // the radio's serial line timed out
    kFileNotFound = 53,
    kDeviceIoError = 57,
    kDiskFull = 61,
    kDiskNotReady = 71,
    kOtherFileError = 75,  // any other failure to open or use a file (no permission, a directory...)
};

// The serial port could not be opened, or the open link failed (read error, hang-up).
struct PortFailure {
    std::string reason;  // the system's words, e.g. "/dev/ttyUSB0: Permission denied"
};

// A file operation failed; `code` is one of ErrorCode.
struct FileError {
    int code;
    std::string reason;
};

// Maps an errno value of a file operation onto the trap's codes.
int fileErrorCode(int err);

}  // namespace rp
