// rigpilot: station control of the TS-790A from the keyboard.
#include <cstdio>
#include <cstdlib>

#include "core/program.h"
#include "platform/curses_console.h"
#include "platform/posix_serial.h"

int main() {
    using namespace rp;
    PosixSerialPort port;
    SystemClock clock;
    CommandShell shell;
    int status = 0;
    try {
        CursesConsole console;
        Platform platform{console, port, clock, shell};
        if (const char* c1 = std::getenv("RIGPILOT_COM1"); c1 && *c1) platform.com1 = c1;
        if (const char* c2 = std::getenv("RIGPILOT_COM2"); c2 && *c2) platform.com2 = c2;
        Program program(platform);
        status = program.run();
    } catch (Terminated& t) {
        // The console has been restored by its destructor during unwinding.
        port.close();
        status = 128 + t.signal;
    } catch (ConsoleUnavailable& e) {
        std::fprintf(stderr, "rigpilot: %s\n", e.what.c_str());
        status = 1;
    }
    port.close();
    return status;
}
