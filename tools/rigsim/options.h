// rigsim's command line.
#pragma once

#include <cstdint>
#include <string>

namespace rigsim {

struct Options {
    std::string pathFile;   // --path-file: the slave's path is written here
    std::string link;       // --link: a symbolic link to the slave is made here
    std::string log;        // --log: commands received, one a line, escaped
    std::string rawLog;     // --raw-log: the bytes received, exactly
    std::string replyLog;   // --reply-log: the replies sent, one a line, escaped
    std::string frequencyLog;  // --frequency-log: each band's frequency changes, with times
    std::string control;       // --control: a FIFO made here turns the dials ("sub 435001000")
    int delayMs = 20;       // --delay: the radio's reply delay
    long baud = 4800;       // --baud: the line's pace (11 bits a character)
    bool slow = false;      // --slow: the real radio's slow and uneven replies
    bool tune = false;      // --tune: the frequency moves by itself
    int tuneMs = 200;       // --tune-ms: one step every so often (also the scan's pace)
    bool meter = false;     // --meter: a wandering S-meter
    bool busy = false;      // --busy: the busy signal comes and goes
    long noiseBytes = 0;    // --noise: random bytes sent before the first reply
    long noiseAfterMs = 0;  // --noise-after-ms: ... or this long after the computer first speaks
    std::uint32_t seed = 1;        // --seed: meter, busy and slow replies
    std::uint32_t noiseSeed = 1;   // --noise-seed (default: --seed)
    bool exitOnHangup = false;     // --exit-on-hangup
    long hangupAfterMs = -1;       // --hangup-after-ms: the master is closed this long after
                                   // the first byte arrives (an unplugged adapter)
    bool help = false;
};

// Fills `options` from the arguments; on a bad argument returns false with `error` set.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);
std::string Usage();

}  // namespace rigsim
