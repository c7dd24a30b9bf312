// rigpilot: station control of the TS-790A from the keyboard.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/cli.h"
#include "core/program.h"
#include "platform/curses_console.h"
#include "platform/posix_serial.h"

namespace {

// A path from the command line, else from the environment, else the default.
std::string devicePath(const std::optional<std::string>& given, const char* variable, const std::string& fallback) {
    if (given) return *given;
    if (const char* v = std::getenv(variable); v && *v) return v;
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace rp;
    cli::ProgramOptions start;
    if (auto status = cli::dispatch({argv + 1, argv + argc}, cli::commands(), start, stdout, stderr)) {
        return *status;
    }

    PosixSerialPort port;
    SystemClock clock;
    CommandShell shell;
    int status = 0;
    try {
        CursesConsole console;
        Platform platform{console, port, clock, shell};
        platform.com1 = devicePath(start.com1, "RIGPILOT_COM1", platform.com1);
        platform.com2 = devicePath(start.com2, "RIGPILOT_COM2", platform.com2);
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
