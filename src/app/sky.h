// What the satellite work reads before it starts: the station, the element sets and the
// transponder table, from the command line, the environment and the data directories. The
// commands (passes, track) and the full-screen program read them the same way.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "orbit/elements.h"
#include "orbit/station.h"
#include "orbit/transponders.h"

namespace rp::cli {

struct Sky {
    std::vector<orbit::ElementSet> sets;
    orbit::TransponderTable table;
    orbit::Station station;
    std::string tableFile;  // where the table was read; empty when none was found
};

// Where element sets are looked for without --tle.
std::string elementDirectory();
// The transponder table's places, the user's own copy first.
std::vector<std::string> transponderFiles();

// The station (`qth`, else RIGPILOT_QTH), the element sets (`tle`, else the element
// directory's *.tle and *.txt files) and the transponder table, every report on `err` as
// "PROG: FILE:LINE: why". An exit status where the work cannot go on: `usage` tells a mistake
// on the command line (and gives its status), kExitFailure a file that failed.
std::optional<int> loadSky(const char* prog, const std::optional<std::string>& qth, const std::vector<std::string>& tle,
                           Sky& sky, std::FILE* err, const std::function<int(const std::string&)>& usage);

}  // namespace rp::cli
