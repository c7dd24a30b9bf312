/*
 * Reads the command line into Options by looking each argument up in three tables: texts, switches
 * and numbers. Switches stand alone, while the other two kinds take the next argument as their
 * value. Numbers are checked against a range before they are stored, and the noise seed is settled
 * last because it may depend on another option.
 */
#include "options.h"

#include <cstdlib>
#include <map>

namespace rigsim {

namespace {

// Takes the text only when strtol has used all of it, so "20ms" fails at the "m". A number too big
// for long comes back as the largest or smallest long, which the ranges used here refuse. On
// failure `value` keeps what it had.
bool ToNumber(const std::string& text, long low, long high, long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

}  // namespace

// The defaults quoted in this text are written by hand and have to be kept equal to the initial
// values in Options.
std::string Usage() {
    return "usage: rigsim [options]\n"
           "A Kenwood TS-790A on a pseudo-terminal; prints \"rigsim: /dev/pts/N\".\n"
           "  --path-file FILE       write the slave's path to FILE\n"
           "  --link PATH            make PATH a symbolic link to the slave\n"
           "  --log FILE             commands received, one a line, bytes escaped\n"
           "  --raw-log FILE         the bytes received, exactly\n"
           "  --reply-log FILE       replies sent, one a line, bytes escaped\n"
           "  --frequency-log FILE   each band's frequency changes: monotonic and UTC\n"
           "                         seconds, band, hertz\n"
           "  --control FIFO         a named pipe made here; lines \"sub HZ\", \"main +HZ\"\n"
           "                         turn that band's dial\n"
           "  --delay MS             reply delay (default 20)\n"
           "  --baud N               line speed, 11 bits a character (default 4800)\n"
           "  --slow                 replies late as the real radio's, some over a second\n"
           "  --tune                 the frequency moves one step at a time\n"
           "  --tune-ms MS           time between steps of tuning and scanning (default 200)\n"
           "  --meter                wandering S-meter\n"
           "  --busy                 busy signal going on and off\n"
           "  --noise BYTES          random bytes sent when the computer first speaks\n"
           "  --noise-after-ms N     the noise comes N ms later, between replies\n"
           "  --noise-seed N         seed of the noise (default: --seed)\n"
           "  --seed N               seed of meter, busy and slow replies (default 1)\n"
           "  --exit-on-hangup       exit when the computer closes the port\n"
           "  --hangup-after-ms N    close the line N ms after the first byte arrives\n";
}

bool ParseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
    // The tables hold pointers into `o`, so a match writes straight into the caller's options.
    // After an error, the options read before it stay set.
    const std::map<std::string, std::string*> texts = {
        {"--path-file", &o.pathFile}, {"--link", &o.link},         {"--log", &o.log},
        {"--raw-log", &o.rawLog},     {"--reply-log", &o.replyLog},
        {"--frequency-log", &o.frequencyLog}, {"--control", &o.control},
    };
    const std::map<std::string, bool*> switches = {
        {"--slow", &o.slow},   {"--tune", &o.tune},          {"--meter", &o.meter},
        {"--busy", &o.busy},   {"--exit-on-hangup", &o.exitOnHangup}, {"--help", &o.help},
    };
    struct Range {
        long low, high;
    };
    // Both ends are allowed. The upper limits also keep the later casts lossless: delays fit an
    // int, and the seeds end at the largest 32-bit value.
    const std::map<std::string, Range> numbers = {
        {"--delay", {0, 600000}},          {"--tune-ms", {1, 3600000}},
        {"--baud", {300, 10000000}},       {"--noise-after-ms", {0, 86400000}},
        {"--noise", {0, 100000000}},       {"--noise-seed", {0, 4294967295L}},
        {"--seed", {0, 4294967295L}},      {"--hangup-after-ms", {0, 86400000}},
    };
    bool noiseSeedGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Parsing goes on after "--help", so a bad argument behind it is still an error.
        if (auto s = switches.find(arg); s != switches.end()) {
            *s->second = true;
            continue;
        }
        const bool takesText = texts.count(arg) > 0;
        const auto number = numbers.find(arg);
        if (!takesText && number == numbers.end()) {
            error = "unknown option " + arg;
            return false;
        }
        if (i + 1 >= argc) {
            error = arg + " needs a value";
            return false;
        }
        // The next argument is the value whatever it looks like: "--log --slow" logs to a file
        // named "--slow" and leaves slow off.
        const std::string value = argv[++i];
        if (takesText) {
            *texts.at(arg) = value;
            continue;
        }
        long v = 0;
        if (!ToNumber(value, number->second.low, number->second.high, v)) {
            error = "bad value for " + arg + ": " + value;
            return false;
        }
        // A new numeric option needs a line here as well as its range above; with the range alone
        // it would be accepted and then dropped.
        if (arg == "--delay") o.delayMs = static_cast<int>(v);
        if (arg == "--baud") o.baud = v;
        if (arg == "--tune-ms") o.tuneMs = static_cast<int>(v);
        if (arg == "--noise") o.noiseBytes = v;
        if (arg == "--noise-after-ms") o.noiseAfterMs = v;
        if (arg == "--seed") o.seed = static_cast<std::uint32_t>(v);
        if (arg == "--hangup-after-ms") o.hangupAfterMs = v;
        if (arg == "--noise-seed") {
            o.noiseSeed = static_cast<std::uint32_t>(v);
            noiseSeedGiven = true;
        }
    }
    // Waiting until the end makes the order of options irrelevant: "--noise-seed 5 --seed 9" keeps
    // 5 for the noise, while "--seed 9" alone gives 9 to both.
    if (!noiseSeedGiven) o.noiseSeed = o.seed;
    return true;
}

}  // namespace rigsim
