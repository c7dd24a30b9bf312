// rigpilot: station control of the TS-790A from the keyboard.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/sky.h"
#include "platform/data_files.h"
#include "platform/textfile.h"
#include "platform/curses_console.h"
#include "platform/posix_serial.h"
#include "rigctl/server.h"
#include "satellite/calibration.h"
#include "satellite/entries.h"
#include "satellite/service.h"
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

    // Satellite work: its clock (a rehearsal's moment stands at this start), the Doppler
    // thresholds and the satellites; it serves the rigctld clients too, at the step boundary.
    satellite::SatelliteClock satClock;
    if (start.satTime) {
        std::string error;
        const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        const auto c = satellite::SatelliteClock::fromOption(*start.satTime, now, error);
        if (!c) {
            std::fprintf(stderr, "rigpilot: %s\n%s\n", error.c_str(), cli::usageLine().c_str());
            return cli::kExitUsage;
        }
        satClock = *c;
    }
    satellite::Settings settings;
    if (start.satThresholdSsb) settings.linearThresholdHz = *start.satThresholdSsb;
    if (start.satThresholdFm) settings.fmThresholdHz = *start.satThresholdFm;
    // The satellites of the page: with a station (--qth, RIGPILOT_QTH) and element sets (--tle,
    // or the element directory's); without them the page says what is missing.
    cli::Sky sky;
    std::vector<satellite::SatelliteEntry> entries;
    std::string missing;
    {
        const char* envQth = std::getenv("RIGPILOT_QTH");
        std::vector<std::string> files;
        std::string error;
        const bool station = start.qth || (envQth && *envQth);
        const bool sets = !start.tle.empty() ||
                          (listFiles(cli::elementDirectory(), {".tle", ".txt"}, files, error) && !files.empty());
        if (station && sets) {
            const auto usage = [](const std::string& what) {
                std::fprintf(stderr, "rigpilot: %s\n%s\n", what.c_str(), cli::usageLine().c_str());
                return cli::kExitUsage;
            };
            if (auto status = cli::loadSky("rigpilot", start.qth, start.tle, sky, stderr, usage)) return *status;
            entries = satellite::EntriesFor(sky.sets, sky.table, sky.station);
        } else if (!station) {
            missing = "NO STATION: GIVE --qth LOCATOR OR SET RIGPILOT_QTH";
        } else {
            missing = "NO ELEMENT SETS: GIVE --tle FILE OR PUT THEM IN " + cli::elementDirectory();
        }
    }
    satellite::SatelliteService satellites(server.get(), satClock, std::move(entries), settings);
    if (!missing.empty()) satellites.page().setEmptyText(missing);
    // A calibration is kept in the user's copy of the transponder table, made from the table
    // read where there is none yet.
    satellites.onCalibrated = [&sky](const satellite::SatelliteEntry& e, int transponder, double hz) {
        const std::string mine = cli::transponderFiles()[0];
        const std::string from = isRegularFile(mine) ? mine : sky.tableFile;
        std::optional<std::string> text;
        try {
            if (!from.empty()) text = readFileBytes(from);
        } catch (const FileError&) {
        }
        if (!text || static_cast<size_t>(transponder) >= e.tableLines.size()) return false;
        const auto changed = satellite::WithDownlinkOffset(*text, e.tableLines[static_cast<size_t>(transponder)], hz);
        return changed && makeDirectories(mine.substr(0, mine.rfind('/'))) && replaceFile(mine, *changed);
    };

    PosixSerialPort port;
    SystemClock clock;
    CommandShell shell;
    int status = 0;
    try {
        CursesConsole console;
        Platform platform{console, port, clock, shell};
        platform.com1 = devicePath(start.com1, "RIGPILOT_COM1", platform.com1);
        platform.com2 = devicePath(start.com2, "RIGPILOT_COM2", platform.com2);
        platform.clients = &satellites;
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
