#include "app/run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/sky.h"
#include "core/wire.h"
#include "platform/data_files.h"
#include "platform/textfile.h"
#include "platform/curses_console.h"
#include "platform/headless_console.h"
#include "platform/posix_serial.h"
#include "platform/service_notify.h"
#include "platform/socket.h"
#include "rigctl/server.h"
#include "satellite/calibration.h"
#include "satellite/contact.h"
#include "satellite/entries.h"
#include "satellite/service.h"
#include "station/event_log.h"
#include "station/headless_log.h"
#include "station/station.h"

namespace rp::app {

namespace {

// A path from the command line, else from the environment, else the default.
std::string devicePath(const std::optional<std::string>& given, const char* variable, const std::string& fallback) {
    if (given) return *given;
    if (const char* v = std::getenv(variable); v && *v) return v;
    return fallback;
}

// The rigctld server the options and the environment ask for (always one when `always`),
// bound at once; nothing when none is asked for. A mistake or a socket that cannot be bound is
// reported as "PROG: ..." and sets `status`.
std::unique_ptr<RigctldServer> openServer(const cli::ProgramOptions& start, bool always, const char* prog,
                                          const std::string& usage, int& status, std::string& where) {
    std::optional<int> txTimeout = start.txTimeout;
    if (const char* v = std::getenv("RIGPILOT_TX_TIMEOUT"); !txTimeout && v && *v) {
        std::string error;
        txTimeout = cli::parseTxTimeout(v, error);
        if (!txTimeout) {
            std::fprintf(stderr, "%s: RIGPILOT_TX_TIMEOUT: %s\n%s\n", prog, error.c_str(), usage.c_str());
            status = cli::kExitUsage;
            return nullptr;
        }
    }
    std::optional<std::string> listen = start.rigctld;
    if (const char* v = std::getenv("RIGPILOT_RIGCTLD"); !listen && v && *v) listen = v;
    if (!listen && always) listen = "";
    if (!listen && !start.flrig && !start.virtualPort) return nullptr;
    std::string error;
    std::optional<ListenAddress> address;
    if (listen) address = ParseListenAddress(*listen, error);
    std::optional<ListenAddress> flrig;
    if (start.flrig) flrig = ParseListenAddress(start.flrig->empty() ? "12345" : *start.flrig, error);
    if ((listen && !address) || (start.flrig && !flrig)) {
        std::fprintf(stderr, "%s: %s: %s\n", prog, listen && !address ? "rigctld" : "flrig", error.c_str());
        status = start.headless ? cli::kExitUsage : cli::kExitFailure;
        return nullptr;
    }
    try {
        auto server = address ? std::make_unique<RigctldServer>(*address) : std::make_unique<RigctldServer>();
        if (flrig) server->listenFlrig(*flrig);
        server->setRules(start.rigctldRules);
        server->setVfoForm(start.rigctldVfoMode);
        server->setTxTimeout(std::chrono::seconds(txTimeout.value_or(0)));
        if (start.virtualPort) server->openVirtualPort(*start.virtualPort, start.rigctldRules.readOnlyAll);
        if (address) {
            const bool v6 = address->host.find(':') != std::string::npos;
            where = (v6 ? "[" + address->host + "]" : address->host) + ":" + std::to_string(server->port());
        }
        return server;
    } catch (ListenFailure& f) {
        std::fprintf(stderr, "%s: %s\n", prog, f.message.c_str());
        status = cli::kExitFailure;
        return nullptr;
    } catch (PseudoTerminalFailure& f) {
        std::fprintf(stderr, "%s: --virtual-port: %s\n", prog, f.message.c_str());
        status = cli::kExitFailure;
        return nullptr;
    }
}

// The program is ending on a signal: the transmitter a client keyed goes back to receive
// before anything is closed. True when "rx;" was sent.
bool unkeyForTheEnd(RigctldServer* server, SerialLink& port) {
    if (!server || !server->clientKeyed() || !port.isOpen()) return false;
    try {
        port.write(wire::kReceive);
        return true;
    } catch (PortFailure&) {
        return false;
    }
}

// Satellite work of the full screen: its clock (a rehearsal's moment stands at this start),
// the Doppler thresholds and the satellites; the service serves the rigctld clients too, at the
// step boundary. A mistake in the options is reported and gives the exit status.
std::optional<int> setUpSatellites(const cli::ProgramOptions& start, RigctldServer* server, cli::Sky& sky,
                                   std::unique_ptr<satellite::SatelliteService>& service, const char* prog = "rigpilot",
                                   const std::string& usageText = cli::usageLine()) {
    satellite::SatelliteClock satClock;
    if (start.satTime) {
        std::string error;
        const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        const auto c = satellite::SatelliteClock::fromOption(*start.satTime, now, error);
        if (!c) {
            std::fprintf(stderr, "%s: %s\n%s\n", prog, error.c_str(), usageText.c_str());
            return cli::kExitUsage;
        }
        satClock = *c;
    }
    satellite::Settings settings;
    if (start.satThresholdSsb) settings.linearThresholdHz = *start.satThresholdSsb;
    if (start.satThresholdFm) settings.fmThresholdHz = *start.satThresholdFm;
    // The satellites of the page: with a station (--qth, RIGPILOT_QTH) and element sets (--tle,
    // or the element directory's); without them the page says what is missing.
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
            const auto usage = [&](const std::string& what) {
                std::fprintf(stderr, "%s: %s\n%s\n", prog, what.c_str(), usageText.c_str());
                return cli::kExitUsage;
            };
            if (auto status = cli::loadSky(prog, start.qth, start.tle, sky, stderr, usage)) return *status;
            entries = satellite::EntriesFor(sky.sets, sky.table, sky.station);
        } else if (!station) {
            missing = "NO STATION: GIVE --qth LOCATOR OR SET RIGPILOT_QTH";
        } else {
            missing = "NO ELEMENT SETS: GIVE --tle FILE OR PUT THEM IN " + cli::elementDirectory();
        }
    }
    // Unattended: the satellites named, each with its transponder; without the station and the
    // sets there is nothing to work.
    std::vector<std::pair<int, int>> every;
    if (start.track) {
        std::string error;
        const auto chosen = missing.empty() ? satellite::ChooseTracked(*start.track, entries, error) : std::nullopt;
        if (!chosen) {
            std::fprintf(stderr, "%s: --track: %s\n%s\n", prog, missing.empty() ? error.c_str() : missing.c_str(),
                         usageText.c_str());
            return cli::kExitUsage;
        }
        every = *chosen;
    }
    // The antenna, through the rotator daemon.
    std::unique_ptr<satellite::RotctldLink> rotator;
    if (start.rotctld) {
        std::string error;
        auto address = start.rotctld->empty() ? ListenAddress{"127.0.0.1", "4533"} : ParseListenAddress(*start.rotctld, error);
        if (!address || address->port == "0") {
            std::fprintf(stderr, "%s: --rotctld: %s\n%s\n", prog,
                         address ? "port 0 is not a rotator's port" : error.c_str(), usageText.c_str());
            return cli::kExitUsage;
        }
        // The name is looked up once, here: the connections made again later never wait on
        // the resolver.
        const auto numeric = numericAddress(address->host, address->port, error);
        if (!numeric) {
            std::fprintf(stderr, "%s: --rotctld: %s: %s\n", prog, address->host.c_str(), error.c_str());
            return cli::kExitFailure;
        }
        rotator = std::make_unique<satellite::RotctldLink>(*numeric, address->port);
    }
    service = std::make_unique<satellite::SatelliteService>(server, satClock, std::move(entries), settings);
    auto& satellites = *service;
    if (!missing.empty()) satellites.page().setEmptyText(missing);
    if (rotator) {
        satellite::PointingSettings pointing;
        if (start.rotThreshold) pointing.thresholdDeg = *start.rotThreshold;
        pointing.parkAfterLos = start.rotPark;
        satellites.setRotator(std::move(rotator), pointing);
    }
    if (!every.empty()) satellites.trackEvery(every);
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
        try {
            return changed && makeDirectories(mine.substr(0, mine.rfind('/'))) && replaceFile(mine, *changed);
        } catch (const FileError&) {
            return false;  // the page says NOT KEPT; the file stands as it was
        }
    };
    return std::nullopt;
}

}  // namespace

int RunFullScreen(const cli::ProgramOptions& start) {
    // The rigctld socket is bound before the screen starts, so a failure leaves the terminal
    // as it was.
    int status = 0;
    std::string where;
    std::unique_ptr<RigctldServer> server = openServer(start, false, "rigpilot", cli::usageLine(), status, where);
    if (status != 0) return status;
    cli::Sky sky;
    std::unique_ptr<satellite::SatelliteService> satellites;
    if (auto mistake = setUpSatellites(start, server.get(), sky, satellites)) return *mistake;
    // What saves cut short left (power lost, the program killed): the memory files here and
    // the calibrations in the user's transponder table.
    (void)removeAbandonedTemporaries(".");
    const std::string table = cli::transponderFiles()[0];
    (void)removeAbandonedTemporaries(table.substr(0, table.rfind('/')), table.substr(table.rfind('/') + 1));

    PosixSerialPort port;
    SystemClock clock;
    CommandShell shell;
    try {
        CursesConsole console;
        Platform platform{console, port, clock, shell};
        platform.com1 = devicePath(start.com1, "RIGPILOT_COM1", platform.com1);
        platform.com2 = devicePath(start.com2, "RIGPILOT_COM2", platform.com2);
        platform.clients = satellites.get();
        // A contact logged while a satellite is tracked is a satellite contact.
        platform.satelliteContact = [&satellites] { return satellite::ContactNow(*satellites, satellites->satNow()); };
        platform.reconnect = start.reconnect;
        platform.watchSilence = true;
        StationProgram station(platform);
        status = station.run();
    } catch (Terminated& t) {
        // The console has been restored by its destructor during unwinding.
        unkeyForTheEnd(server.get(), port);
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

int RunHeadless(const cli::ProgramOptions& start) {
    const char* prog = "rigpilot serve";
    int status = 0;
    std::string where;
    std::unique_ptr<RigctldServer> server =
        openServer(start, true, prog, "Usage: rigpilot serve [OPTIONS]", status, where);
    if (!server) return status;
    // Satellite work without the screen: passes worked unattended, the antenna pointed.
    cli::Sky sky;
    std::unique_ptr<satellite::SatelliteService> satellites;
    if (start.track || start.rotctld) {
        if (auto mistake = setUpSatellites(start, server.get(), sky, satellites, prog, "Usage: rigpilot serve [OPTIONS]"))
            return *mistake;
    }

    PosixSerialPort port;
    SystemClock clock;
    CommandShell shell;
    HeadlessConsole console;
    ServiceNotifier notifier = ServiceNotifier::fromEnvironment();
    station::HeadlessLog log(stderr, start.verbose, notifier);
    Platform platform{console, port, clock, shell};
    platform.com1 = devicePath(start.com1, "RIGPILOT_COM1", platform.com1);
    platform.clients = server.get();
    if (satellites) {
        platform.clients = satellites.get();
        satellites->onTell = [&log](const std::string& text) { log.line("satellite: " + text); };
    }
    server->tellClients(&log);
    platform.headless = true;
    platform.watchSilence = true;
    platform.events = &log;
    // Nobody watches the panel: its pauses (the busy flash, the meter bar) take no time.
    platform.stepMicros = 0;
    log.line(station::LogStarted(RIGPILOT_VERSION, platform.com1, where));
    notifier.ready(station::ServiceStatus(RadioCondition::NoPort, 0), std::chrono::steady_clock::now());
    try {
        StationProgram station(platform);
        station.run();
    } catch (Terminated& t) {
        // Nothing more is answered: the transmitter a client keyed is unkeyed, the clients and
        // the port are closed.
        notifier.stopping();
        log.line(station::LogStopping(t.signal, unkeyForTheEnd(server.get(), port)));
    }
    server->closeAll();
    port.close();
    return 0;
}

}  // namespace rp::app
