// The command line: options of the full-screen program and the subcommands that run without
// a terminal (rigpilot NAME ...). Options are read with getopt_long, so they take the forms
// people expect: --com1 PATH, --com1=PATH, -h, and "--" ending the options.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/address_list.h"

namespace rp::cli {

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// One option: its long name, an optional short letter, and its argument.
struct Option {
    const char* longName;
    char shortName;        // 0: none
    const char* argName;   // nullptr: takes no argument
    bool optionalArg;      // the argument may be left out (given only as --name=ARG)
    const char* help;
};

// What a command line held: the options given (the last one wins) and the other words.
struct Parsed {
    std::map<std::string, std::optional<std::string>> options;
    std::map<std::string, std::vector<std::string>> repeated;  // every argument of an option, in order
    std::vector<std::string> operands;
    bool has(const std::string& name) const { return options.count(name) != 0; }
    // The option's argument, or `fallback` where it was not given or given without one.
    std::string value(const std::string& name, const std::string& fallback = "") const;
    // Every argument the option was given (an option that may be repeated: --tle A --tle B).
    std::vector<std::string> values(const std::string& name) const;
};

// A subcommand: a row of the table and the function that does the work. `run` gets the
// parsed words and the two streams; it returns kExitOk, kExitFailure, or kExitUsage for an
// argument it cannot take.
struct Command {
    const char* name;
    const char* synopsis;  // the arguments as the usage shows them
    const char* summary;   // one line for --help
    std::vector<Option> options;
    size_t minOperands;
    size_t maxOperands;
    // nullptr: a mode of the program itself (serve), started as the full screen is.
    int (*run)(const Parsed& args, std::FILE* out, std::FILE* err);
};

// For a subcommand: the whole file at `path`, or nothing when it cannot be read, reported on
// `err` as "PROG: reason" (the reason names the file).
std::optional<std::string> readInput(const char* prog, const std::string& path, std::FILE* err);
// For a subcommand: `data` on `out`; false when it could not be written whole, reported on
// `err` as "PROG: standard output: reason".
bool writeOutput(const char* prog, const std::string& data, std::FILE* out, std::FILE* err);

// The subcommands of the program.
const std::vector<Command>& commands();

// The options of the full-screen program, and of its headless mode (serve).
const std::vector<Option>& programOptions();
const std::vector<Option>& serveOptions();

// Reads `args` (the words after the program or command name) against `options`. A mistake is
// reported on `err` as "PROG: ..." with the usage line, and gives nothing.
std::optional<Parsed> parse(const std::string& prog, const std::string& usageLine,
                            const std::vector<Option>& options, const std::vector<std::string>& args,
                            std::FILE* err);

// The usage text of --help, and the one-line reminder after a mistake.
std::string helpText(const std::vector<Command>& table);
std::string usageLine();
std::string commandHelp(const Command& c);
std::string versionText();

// The options that change how the program starts, full screen or headless.
struct ProgramOptions {
    bool headless = false;  // rigpilot serve: no screen, the rigctld server always on
    bool verbose = false;   // serve -v: every command written to the radio is logged
    bool reconnect = false; // the port error screen opens the port again by itself
    std::optional<std::string> com1;     // serve: --device
    std::optional<std::string> com2;
    std::optional<std::string> rigctld;  // where to listen for rigctld clients ("" = 127.0.0.1:4532)
    std::optional<std::string> flrig;    // where to listen for flrig clients ("" = 127.0.0.1:12345)
    std::optional<int> txTimeout;        // seconds a client may keep the transmitter keyed; 0 off
    ClientRules rigctldRules;            // who may connect, who may only read
    bool rigctldVfoMode = false;         // the clients name the VFO first (\chk_vfo answers 1)
    std::optional<std::string> virtualPort;  // the link to a pseudo-terminal that plays the radio
    // Satellite work: the satellite clock's start (--sat-time), the Doppler thresholds.
    std::optional<std::string> satTime;
    std::vector<std::string> tle;    // element files (none: the element directory's)
    std::optional<std::string> qth;  // the station (none: RIGPILOT_QTH)
    std::optional<double> satThresholdSsb, satThresholdFm;
    // The antenna: the rotator daemon ([HOST:]PORT, "" = 127.0.0.1:4533), the pointing
    // threshold in degrees, park after LOS.
    std::optional<std::string> rotctld;
    std::optional<double> rotThreshold;
    bool rotPark = false;
    // serve --track: the satellites whose passes are worked ("FO-29,AO-7:2,SO-50:FM").
    std::optional<std::string> track;
};

// The text of --tx-timeout or RIGPILOT_TX_TIMEOUT: whole seconds from 0 (no time-out) to
// kMaxTxTimeout. Nothing, and `error` set, for anything else.
constexpr int kMaxTxTimeout = 86400;
std::optional<int> parseTxTimeout(const std::string& text, std::string& error);

// Decides what the command line asks for. Help, version, a subcommand and every mistake are
// dealt with here and give an exit status; otherwise `start` is filled in for the full-screen
// program and nothing is returned.
std::optional<int> dispatch(const std::vector<std::string>& args, const std::vector<Command>& table,
                            ProgramOptions& start, std::FILE* out, std::FILE* err);

}  // namespace rp::cli
