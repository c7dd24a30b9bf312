// rigpilot: station control of the TS-790A from the keyboard.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/cli.h"
#include "platform/curses_console.h"
#include "platform/posix_serial.h"
#include "rigctl/server.h"
#include "station/station.h"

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

    // The rigctld socket is bound before the screen starts, so a failure leaves the terminal
    // as it was.
    std::optional<int> txTimeout = start.txTimeout;
    if (const char* v = std::getenv("RIGPILOT_TX_TIMEOUT"); !txTimeout && v && *v) {
        std::string error;
        txTimeout = cli::parseTxTimeout(v, error);
        if (!txTimeout) {
            std::fprintf(stderr, "rigpilot: RIGPILOT_TX_TIMEOUT: %s\n%s\n", error.c_str(), cli::usageLine().c_str());
            return cli::kExitUsage;
        }
    }
    std::unique_ptr<RigctldServer> server;
    std::optional<std::string> listen = start.rigctld;
    if (const char* v = std::getenv("RIGPILOT_RIGCTLD"); !listen && v && *v) listen = v;
    if (listen) {
        std::string error;
        auto where = ParseListenAddress(*listen, error);
        if (!where) {
            std::fprintf(stderr, "rigpilot: rigctld: %s\n", error.c_str());
            return cli::kExitFailure;
        }
        try {
            server = std::make_unique<RigctldServer>(*where);
            server->setRules(start.rigctldRules);
            server->setTxTimeout(std::chrono::seconds(txTimeout.value_or(0)));
        } catch (ListenFailure& f) {
            std::fprintf(stderr, "rigpilot: %s\n", f.message.c_str());
            return cli::kExitFailure;
        }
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
        platform.clients = server.get();
        StationProgram station(platform);
        status = station.run();
    } catch (Terminated& t) {
        // The console has been restored by its destructor during unwinding.
        port.close();
        status = 128 + t.signal;
    } catch (ConsoleUnavailable& e) {
        std::fprintf(stderr, "rigpilot: %s\n", e.what.c_str());
        status = 1;
    }
    // Quitting closes every connection of the other programs.
    if (server) server->closeAll();
    port.close();
    return status;
}
