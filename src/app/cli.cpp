/*
 * Turns the command line into either an exit status or a filled-in ProgramOptions. dispatch is the
 * way in: a first word without a leading dash names a row of the command table, whose options
 * parse checks the remaining words against; other command lines are parsed against programOptions.
 * The resulting Parsed is read by long option name, by a command's run function or by
 * takeSatellite and takeSharing. The same Option tables feed the parser and the help text. parse
 * works through the globals of getopt_long, so two threads must not parse at once.
 */
#include "app/cli.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <algorithm>

#include "platform/digits.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include <cstring>

namespace rp::cli {

namespace {

// Not part of any command's own options: dispatch adds it before parsing and commandHelp when
// listing, so a command row that held it too would show it twice.
const Option kHelpOption{"help", 'h', nullptr, false, "show this help and exit"};

// The four blanks stand in for "-h, " so that long names line up. An optional argument goes in
// brackets with its equals sign, since it is only taken in that form: "    --com1 PATH", but "
// --rigctld[=[ADDR:]PORT]".
std::string optionLabel(const Option& o) {
    std::string label = o.shortName ? std::string("-") + o.shortName + ", " : "    ";
    label += "--";
    label += o.longName;
    if (o.argName) label += o.optionalArg ? std::string("[=") + o.argName + "]" : std::string(" ") + o.argName;
    return label;
}

// Two columns: a label and its help, the help on a line of its own when the label is long,
// and folded at blanks so that no line passes 79 characters.
void appendRow(std::string& out, const std::string& label, const std::string& help) {
    constexpr size_t kColumn = 28;
    constexpr size_t kWidth = 79;
    out += "  " + label;
    // At least two blanks must part label and help. A label of 24 characters still fits: 2 + 24 +
    // 2 blanks reach column 28. One of 25 sends the help to the next line.
    if (label.size() + 2 < kColumn - 1) {
        out += std::string(kColumn - 2 - label.size(), ' ');
    } else {
        out += "\n" + std::string(kColumn, ' ');
    }
    // Counts the columns filled on the current line; a value equal to kColumn means that no word
    // stands on it yet.
    size_t used = kColumn;
    size_t start = 0;
    while (start < help.size()) {
        size_t end = help.find(' ', start);
        if (end == std::string::npos) end = help.size();
        const std::string word = help.substr(start, end - start);
        // The first test keeps a word wider than the help column on the line it starts, where
        // folding would only leave an empty line before it. With 70 columns used, a word of 8
        // still fits (70 + 1 + 8 = 79) and one of 9 is folded.
        if (used > kColumn && used + 1 + word.size() > kWidth) {
            out += "\n" + std::string(kColumn, ' ');
            used = kColumn;
        } else if (used > kColumn) {
            out += ' ';
            ++used;
        }
        out += word;
        used += word.size();
        // Steps over the blank. After the last word, end is help.size(), so start passes it and
        // the loop ends.
        start = end + 1;
    }
    out += "\n";
}

void appendOptions(std::string& out, const std::vector<Option>& options) {
    for (const Option& o : options) appendRow(out, optionLabel(o), o.help);
}

std::string commandUsage(const Command& c) {
    std::string u = std::string("Usage: rigpilot ") + c.name;
    // A command without arguments needs "" as its synopsis, not nullptr, because the pointer is
    // read here and in helpText.
    if (*c.synopsis) u += std::string(" ") + c.synopsis;
    return u;
}

}  // namespace

// Two cases lead to the fallback: no entry at all, and an entry without an argument. An empty
// argument, as in --qth=, is an argument and comes back as "".
std::string Parsed::value(const std::string& name, const std::string& fallback) const {
    auto it = options.find(name);
    return it != options.end() && it->second ? *it->second : fallback;
}

// Reads the separate map, as options keeps just the last argument. An option given only without an
// argument has no entry there and yields an empty vector.
std::vector<std::string> Parsed::values(const std::string& name) const {
    auto it = repeated.find(name);
    return it != repeated.end() ? it->second : std::vector<std::string>{};
}

std::optional<Parsed> parse(const std::string& prog, const std::string& usage,
                            const std::vector<Option>& options, const std::vector<std::string>& args,
                            std::FILE* err) {
    // getopt_long wants argv as C strings it may reorder: work on copies.
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.push_back(prog);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken once words is complete. Adding a word later could move the strings
    // and leave argv pointing at freed memory, so words must stay unchanged until the operands are
    // copied out.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    // The leading colon makes getopt_long return ':' for a missing argument instead of '?', which
    // lets the two mistakes have messages of their own.
    std::string shorts = ":";
    std::vector<option> longs;
    for (size_t i = 0; i < options.size(); ++i) {
        const Option& o = options[i];
        const int has = !o.argName ? no_argument : o.optionalArg ? optional_argument : required_argument;
        // With a null flag, getopt_long returns this last value. Starting at 256 keeps it clear of
        // the short letters and carries the index: options[2] comes back as 258, also when the
        // option has a short letter but was given by its long name.
        longs.push_back({o.longName, has, nullptr, 256 + static_cast<int>(i)});
        if (o.shortName) {
            shorts += o.shortName;
            // A short letter whose argument is optional is entered without a colon, so it never
            // takes one.
            if (o.argName && !o.optionalArg) shorts += ':';
        }
    }
    // getopt_long finds the end of the table by this row of zeros.
    longs.push_back({nullptr, 0, nullptr, 0});

    auto fail = [&](const std::string& what) {
        std::fprintf(err, "%s: %s\n%s\n", prog.c_str(), what.c_str(), usage.c_str());
        return std::nullopt;
    };
    // For a long option at fault, optind has already moved past its word, so the word is the one
    // before. The cut at '=' drops the argument: --help=x is reported as '--help'.
    auto offending = [&]() {
        std::string w = optind > 0 && optind <= static_cast<int>(words.size()) ? argv[optind - 1] : "";
        return w.substr(0, w.find('='));
    };

    Parsed parsed;
    const int argc = static_cast<int>(words.size());
    // Silences getopt's own messages, since fail writes them to err in the program's form.
    opterr = 0;
    optind = 0;  // start afresh, also after an earlier parse
    for (;;) {
        const int c = getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), nullptr);
        if (c == -1) break;
        if (c == '?') {
            // optopt tells the causes of '?' apart: the value from 256 up for a known long option
            // given an argument it does not take, the letter for an unknown short option, and 0
            // for a long name that is unknown or an ambiguous abbreviation.
            if (optopt >= 256) return fail("option '" + offending() + "' takes no argument");
            if (optopt != 0) return fail(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
            return fail("unknown option '" + offending() + "'");
        }
        if (c == ':') {
            // A long option lacking its argument leaves its value from 256 up in optopt, a short
            // one its letter.
            if (optopt >= 256 || optopt == 0) return fail("option '" + offending() + "' needs an argument");
            return fail(std::string("option '-") + static_cast<char>(optopt) + "' needs an argument");
        }
        const Option* o = nullptr;
        if (c >= 256) {
            o = &options[static_cast<size_t>(c - 256)];
        } else {
            auto it = std::find_if(options.begin(), options.end(), [c](const Option& x) { return x.shortName == c; });
            if (it == options.end()) return fail(std::string("unknown option '-") + static_cast<char>(c) + "'");
            o = &*it;
        }
        // Filed under the full long name, whether the user typed the short letter or an
        // abbreviation, so callers ask for one name only. A later use replaces an earlier one even
        // if it has no argument: after --rigctld=4532 --rigctld the entry is empty, while repeated
        // still holds 4532.
        parsed.options[o->longName] = optarg ? std::optional<std::string>(optarg) : std::nullopt;
        if (optarg) parsed.repeated[o->longName].push_back(optarg);
    }
    // getopt_long has moved the operands behind the options by now, keeping their order, so
    // import-chirp a.csv --force b gives a.csv and b. With POSIXLY_CORRECT set it stops at the
    // first operand instead, and --force would count as one.
    for (int i = optind; i < argc; ++i) parsed.operands.push_back(argv[i]);
    return parsed;
}

// Only a FileError becomes a message and an empty result; other exceptions pass through to the
// caller.
std::optional<std::string> readInput(const char* prog, const std::string& path, std::FILE* err) {
    try {
        return readFileBytes(path);
    } catch (const FileError& e) {
        std::fprintf(err, "%s: %s\n", prog, e.reason.c_str());
        return std::nullopt;
    }
}

bool writeOutput(const char* prog, const std::string& data, std::FILE* out, std::FILE* err) {
    // Cleared so that the message cannot show an error left by an earlier call. If it is still 0
    // after a failure, the text is just "write error".
    errno = 0;
    const bool written = std::fwrite(data.data(), 1, data.size(), out) == data.size();
    // The flush comes first and runs even after a short write: buffered data may fail only here,
    // for example on a full disk. ferror also catches a failure from an earlier write to the same
    // stream.
    if (std::fflush(out) == 0 && written && !std::ferror(out)) return true;
    std::fprintf(err, "%s: standard output: %s\n", prog, errno != 0 ? std::strerror(errno) : "write error");
    return false;
}

// The long names are keys: serveOptions picks rows by them, and dispatch, takeSharing and
// takeSatellite look them up as text. A name changed only here still parses, but has() then
// answers false and the option is ignored without a message.
const std::vector<Option>& programOptions() {
    static const std::vector<Option> kOptions = {
        {"com1", 0, "PATH", false, "the device of COM1 (over RIGPILOT_COM1; default /dev/ttyS0)"},
        {"com2", 0, "PATH", false, "the device of COM2 (over RIGPILOT_COM2; default /dev/ttyS1)"},
        {"rigctld", 0, "[ADDR:]PORT", true,
         "share the radio over the rigctld protocol on PORT or ADDR:PORT (over RIGPILOT_RIGCTLD; "
         "default 127.0.0.1:4532)"},
        {"flrig", 0, "[ADDR:]PORT", true,
         "answer flrig's XML-RPC clients (fldigi, Hamlib's FLRig) on PORT or ADDR:PORT, as one more "
         "kind of rigctld client (default 127.0.0.1:12345)"},
        {"rigctld-allow", 0, "ADDR[/BITS][,...]", false,
         "serve only rigctld clients from these IPv4 or IPv6 addresses or networks; 127.0.0.1 and "
         "::1 always (default: everyone who reaches the port)"},
        {"rigctld-read-only", 0, "ADDR[/BITS][,...]", true,
         "rigctld clients may read but not set: all of them, or those from these addresses"},
        {"rigctld-vfo-mode", 0, nullptr, false,
         "rigctld clients name the VFO first in every request, as with rigctld -o (\\chk_vfo "
         "answers 1; default: the plain requests of Hamlib's manual)"},
        {"tx-timeout", 0, "SECONDS", false,
         "unkey the transmitter when a rigctld client has kept it keyed SECONDS without a PTT "
         "command (over RIGPILOT_TX_TIMEOUT; default 0, no time-out)"},
        {"virtual-port", 0, "PATH", false,
         "play the radio to a program that knows only a serial port: a pseudo-terminal linked at "
         "PATH answers the TS-790A's commands (read-only with --rigctld-read-only)"},
        {"tle", 0, "FILE", false,
         "satellites: element sets from FILE (may be given more than once; default: the *.tle and "
         "*.txt files in $XDG_DATA_HOME/rigpilot/elements)"},
        {"qth", 0, "QTH", false,
         "satellites: the station, a locator (JO62QM) or LAT,LON[,HEIGHT] (over RIGPILOT_QTH)"},
        {"sat-time", 0, "UTC|+-SECONDS", false,
         "run the satellite clock from UTC (2018-01-21T10:15:03Z), or SECONDS ahead of (+) or behind "
         "(-) the computer's, on in real time: a pass of any element set worked now"},
        {"sat-threshold-ssb", 0, "HZ", false,
         "satellite tracking: a band gets a new frequency when the Doppler correction has moved by "
         "more than HZ in SSB and CW (default 10), at 435 MHz; each band's in proportion to its frequency"},
        {"sat-threshold-fm", 0, "HZ", false, "the same in FM (default 100)"},
        {"rotctld", 0, "[ADDR:]PORT", true,
         "point the antenna at the satellite tracked through Hamlib's rotator daemon at PORT or "
         "ADDR:PORT (default 127.0.0.1:4533)"},
        {"rot-threshold", 0, "DEGREES", false,
         "the rotator gets a new position when the antenna is off by more than DEGREES (default 5)"},
        {"rot-park", 0, nullptr, false, "park the antenna after each LOS"},
        {"reconnect", 0, nullptr, false,
         "on the port error screen, open the port again every second and start over once it opens"},
        kHelpOption,
        {"version", 'V', nullptr, false, "show the version and exit"},
    };
    return kOptions;
}

std::optional<int> parseTxTimeout(const std::string& text, std::string& error) {
    // The length test comes before std::stoi, which throws on numbers too large for an int. Five
    // digits are enough for 86400; 99999 passes the length test but not the range, and 000060 is
    // refused for its six characters.
    if (allDigits(text) && text.size() <= 5 && std::stoi(text) <= kMaxTxTimeout) return std::stoi(text);
    error = "'" + text + "' is not a number of seconds from 0 (none) to " + std::to_string(kMaxTxTimeout);
    return std::nullopt;
}

std::string usageLine() {
    return "Usage: rigpilot [OPTIONS] | rigpilot COMMAND [ARGUMENTS]   ('rigpilot --help' lists them)";
}

std::string versionText() {
    return std::string("rigpilot ") + RIGPILOT_VERSION +
           "\n"
           "Copyright (C) 2026 the rigpilot developers\n"
           "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string helpText(const std::vector<Command>& table) {
    std::string out =
        "Usage: rigpilot [OPTIONS]\n"
        "       rigpilot COMMAND [ARGUMENTS]\n"
        "\n"
        "Station control of the Kenwood TS-790A from the keyboard, full screen in this\n"
        "terminal (80 x 25). The radio is on COM1 or COM2, chosen at the port question.\n"
        "\n"
        "Options:\n";
    appendOptions(out, programOptions());
    // With an empty table the heading is left out as well.
    if (!table.empty()) {
        out += "\nCommands, which run without the screen ('rigpilot COMMAND --help' tells more):\n";
        for (const Command& c : table) {
            appendRow(out, std::string(c.name) + (*c.synopsis ? std::string(" ") + c.synopsis : ""), c.summary);
        }
    }
    out += "\nExit status: 0 done, 1 failed, 2 a mistake on the command line.\n";
    return out;
}

std::string commandHelp(const Command& c) {
    std::string out = commandUsage(c) + "\n\n" + c.summary + "\n\nOptions:\n";
    appendOptions(out, c.options);
    appendOptions(out, {kHelpOption});
    return out;
}

namespace {

// The sharing options of the full screen and of serve; a mistake is reported as "PROG: --NAME:
// what" with the usage line.
std::optional<int> takeSharing(const Parsed& parsed, ProgramOptions& start, const std::string& prog,
                               const std::string& usage, std::FILE* err) {
    // Three states are kept apart: not given leaves the optional unset, given alone stores "",
    // which stands for the default address, and given with an argument stores that text. The
    // address itself is not checked here.
    if (parsed.has("rigctld")) start.rigctld = parsed.value("rigctld");
    if (parsed.has("flrig")) start.flrig = parsed.value("flrig");
    if (parsed.has("virtual-port")) start.virtualPort = parsed.value("virtual-port");
    auto mistake = [&](const std::string& option, const std::string& what) {
        std::fprintf(err, "%s: --%s: %s\n%s\n", prog.c_str(), option.c_str(), what.c_str(), usage.c_str());
        return kExitUsage;
    };
    std::string error;
    if (parsed.has("tx-timeout")) {
        // Fields are set one after another, so start may be partly filled when a mistake ends the
        // function; the caller has to go by the returned status.
        start.txTimeout = parseTxTimeout(parsed.value("tx-timeout"), error);
        if (!start.txTimeout) return mistake("tx-timeout", error);
    }
    if (parsed.has("rigctld-vfo-mode")) start.rigctldVfoMode = true;
    if (parsed.has("rigctld-allow")) {
        start.rigctldRules.allow = AddressList::parse(parsed.value("rigctld-allow"), error);
        if (!start.rigctldRules.allow) return mistake("rigctld-allow", error);
    }
    if (parsed.has("rigctld-read-only")) {
        // Reads the map entry itself because value() would give "" both for no argument and for an
        // empty one. Without an argument the rule covers all clients; with one, just the listed
        // addresses. The has() test above keeps at() from throwing.
        if (const auto& given = parsed.options.at("rigctld-read-only")) {
            start.rigctldRules.readOnly = AddressList::parse(*given, error);
            if (!start.rigctldRules.readOnly) return mistake("rigctld-read-only", error);
        } else {
            start.rigctldRules.readOnlyAll = true;
        }
    }
    return std::nullopt;
}

// The satellite options of the full screen and of serve.
std::optional<int> takeSatellite(const Parsed& parsed, ProgramOptions& start, const std::string& prog,
                                 const std::string& usage, std::FILE* err) {
    // Returns true when the option is absent, leaving the target unset, so false means a mistake
    // that has already been reported.
    const auto number = [&](const char* name, double low, double high, const char* unit, std::optional<double>& to) {
        if (!parsed.has(name)) return true;
        const std::string v = parsed.value(name);
        char* end = nullptr;
        const double x = std::strtod(v.c_str(), &end);
        // An empty text needs its own test, as strtod stops at its end just as after a whole
        // number. Trailing text such as 10x leaves end short of the terminator. The range is
        // written negated so that "nan", which strtod accepts, fails it too.
        if (v.empty() || *end != '\0' || !(x >= low && x <= high)) {
            std::fprintf(err, "%s: --%s: '%s' is not a number of %s from %g to %g\n%s\n", prog.c_str(), name, v.c_str(),
                         unit, low, high, usage.c_str());
            return false;
        }
        to = x;
        return true;
    };
    // The chain stops at the first mistake, so one message is printed even if several numbers are
    // wrong.
    if (!number("sat-threshold-ssb", 1, 10000, "hertz", start.satThresholdSsb) ||
        !number("sat-threshold-fm", 1, 10000, "hertz", start.satThresholdFm) ||
        !number("rot-threshold", 0.1, 45, "degrees", start.rotThreshold))
        return kExitUsage;
    // The clock, station and rotator texts are passed on as typed, without a check at this point.
    if (parsed.has("sat-time")) start.satTime = parsed.value("sat-time");
    start.tle = parsed.values("tle");
    if (parsed.has("qth")) start.qth = parsed.value("qth");
    if (parsed.has("rotctld")) start.rotctld = parsed.value("rotctld");
    start.rotPark = parsed.has("rot-park");
    // Only serveOptions has this option; on the full-screen path parse has already refused --track
    // as unknown.
    if (parsed.has("track")) start.track = parsed.value("track");
    return std::nullopt;
}

}  // namespace

const std::vector<Option>& serveOptions() {
    // Rows shared with the full screen are copied from programOptions, which keeps their help and
    // argument rules the same. rigctld has a row of its own here and must stay out of the names
    // picked below, or it would be listed twice.
    static const std::vector<Option> kOptions = [] {
        std::vector<Option> o = {
            {"device", 0, "PATH", false, "the radio's serial device (over RIGPILOT_COM1; default /dev/ttyS0)"},
            {"rigctld", 0, "[ADDR:]PORT", true,
             "listen for rigctld clients on PORT or ADDR:PORT (over RIGPILOT_RIGCTLD; default 127.0.0.1:4532)"},
        };
        for (const Option& shared : programOptions()) {
            const std::string name = shared.longName;
            if (name == "flrig" || name == "rigctld-allow" || name == "rigctld-read-only" || name == "rigctld-vfo-mode" ||
                name == "tx-timeout" || name == "virtual-port") {
                o.push_back(shared);
            }
        }
        o.push_back({"track", 0, "SAT[,SAT...]", false,
                     "work every pass of these satellites unattended; SAT:N or SAT:NAME for a transponder "
                     "other than the first"});
        for (const Option& shared : programOptions()) {
            const std::string name = shared.longName;
            // rfind(prefix, 0) == 0 tests for a prefix. "rot" brings in rotctld, rot-threshold and
            // rot-park, and a new program option beginning with "rot" or "sat-threshold" would
            // join serve by itself.
            if (name == "tle" || name == "qth" || name == "sat-time" || name.rfind("sat-threshold", 0) == 0 ||
                name.rfind("rot", 0) == 0)
                o.push_back(shared);
        }
        o.push_back({"verbose", 'v', nullptr, false, "log every command written to the radio as well"});
        return o;
    }();
    return kOptions;
}

std::optional<int> dispatch(const std::vector<std::string>& args, const std::vector<Command>& table,
                            ProgramOptions& start, std::FILE* out, std::FILE* err) {
    // Only the very first word can name a command. In rigpilot --com1 PATH serve the first word is
    // an option, so serve ends up as an operand and is refused as an unexpected argument.
    if (!args.empty() && !args[0].empty() && args[0][0] != '-') {
        auto it = std::find_if(table.begin(), table.end(), [&](const Command& c) { return args[0] == c.name; });
        if (it == table.end()) {
            std::fprintf(err, "rigpilot: unknown command '%s'\n%s\n", args[0].c_str(), usageLine().c_str());
            return kExitUsage;
        }
        const Command& c = *it;
        const std::string prog = std::string("rigpilot ") + c.name;
        std::vector<Option> options = c.options;
        options.push_back(kHelpOption);
        auto parsed = parse(prog, commandUsage(c), options, {args.begin() + 1, args.end()}, err);
        if (!parsed) return kExitUsage;
        // Answered before the operands are counted, so that import-chirp --help works without its
        // two operands. A mistake in the options still wins, as parse has then returned nothing.
        if (parsed->has("help")) {
            std::fputs(commandHelp(c).c_str(), out);
            return kExitOk;
        }
        const size_t n = parsed->operands.size();
        if (n < c.minOperands || n > c.maxOperands) {
            const char* what = n < c.minOperands ? "too few arguments" : "too many arguments";
            std::fprintf(err, "%s: %s\n%s\n", prog.c_str(), what, commandUsage(c).c_str());
            return kExitUsage;
        }
        if (c.run) return c.run(*parsed, out, err);
        // The headless mode: the program itself, without the screen.
        start.headless = true;
        start.verbose = parsed->has("verbose");
        // serve works with one radio, and its device takes the place of COM1.
        if (parsed->has("device")) start.com1 = parsed->value("device");
        // The test is whether a status is present, not whether it is nonzero. An empty result
        // means no mistake, and the sharing options follow.
        if (auto status = takeSatellite(*parsed, start, prog, commandUsage(c), err)) return status;
        return takeSharing(*parsed, start, prog, commandUsage(c), err);
    }

    auto parsed = parse("rigpilot", usageLine(), programOptions(), args, err);
    if (!parsed) return kExitUsage;
    if (parsed->has("help")) {
        std::fputs(helpText(table).c_str(), out);
        return kExitOk;
    }
    if (parsed->has("version")) {
        std::fputs(versionText().c_str(), out);
        return kExitOk;
    }
    // The full-screen program takes no operands; a word after "--" lands here too.
    if (!parsed->operands.empty()) {
        std::fprintf(err, "rigpilot: unexpected argument '%s'\n%s\n", parsed->operands[0].c_str(),
                     usageLine().c_str());
        return kExitUsage;
    }
    if (parsed->has("com1")) start.com1 = parsed->value("com1");
    if (parsed->has("com2")) start.com2 = parsed->value("com2");
    start.reconnect = parsed->has("reconnect");
    if (auto status = takeSatellite(*parsed, start, "rigpilot", usageLine(), err)) return status;
    return takeSharing(*parsed, start, "rigpilot", usageLine(), err);
}

}  // namespace rp::cli
