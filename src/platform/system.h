// The system clock and the command shell.
#pragma once

#include <string>

namespace rp {

class Console;

class SystemClock {
public:
    virtual ~SystemClock() = default;
    // Local date as mm-dd-yyyy and time as hh:mm:ss (24-hour), read at one moment.
    virtual void now(std::string& date, std::string& time);
};

class CommandShell {
public:
    virtual ~CommandShell() = default;
    // Hands the terminal to the operator's interactive shell ($SHELL, else /bin/sh) with
    // `banner` written on row 2, and waits until it ends. False when it could not be started.
    virtual bool run(Console& console, const std::string& banner);
};

}  // namespace rp
