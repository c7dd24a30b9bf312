/*
 * Gathers what satellite work needs in three steps: a station parsed from the option or the
 * environment, element sets read from files, and a transponder table from the first place that
 * yields a readable one. The station and at least one element set are required, so failing there
 * returns an exit status, while a missing table is only reported. The caller's Sky is filled as
 * the steps go, so it may be partly filled after a failure. Element sets are appended to what it
 * already holds.
 */
#include "app/sky.h"

#include <cstdlib>

#include "app/cli.h"
#include "platform/data_files.h"

namespace rp::cli {

std::string elementDirectory() { return userDataHome() + "/rigpilot/elements"; }

std::vector<std::string> transponderFiles() {
    std::vector<std::string> files{userConfigHome() + "/rigpilot/transponders.txt"};
    for (const std::string& dir : installedDataDirectories()) files.push_back(dir + "/transponders.txt");
    return files;
}

// The station, the element sets and the transponder table, with every report on `err`;
// an exit status where the command cannot go on.
std::optional<int> loadSky(const char* prog, const std::optional<std::string>& qthGiven, const std::vector<std::string>& tle,
                           Sky& sky, std::FILE* err, const std::function<int(const std::string&)>& usage) {
    std::string qth = qthGiven.value_or("");
    const char* from = "--qth";
    // An option given as an empty string still goes to the parser and does not fall back to the
    // environment, whereas an empty variable counts as unset.
    if (!qthGiven) {
        const char* env = std::getenv("RIGPILOT_QTH");
        if (!env || !*env) {
            return usage("no station: give --qth LOCATOR or --qth LAT,LON[,HEIGHT], or set RIGPILOT_QTH");
        }
        qth = env;
        from = "RIGPILOT_QTH";
    }
    std::string error;
    const auto station = orbit::parseStation(qth, error);
    if (!station) return usage(std::string(from) + ": " + error);
    sky.station = *station;

    std::vector<std::string> files = tle;
    if (files.empty()) {
        const std::string dir = elementDirectory();
        if (!listFiles(dir, {".tle", ".txt"}, files, error) || files.empty()) {
            std::fprintf(err,
                         "%s: no element sets: give --tle FILE, or put *.tle or *.txt element files in %s "
                         "(rigpilot(1) tells where to get them)\n",
                         prog, dir.c_str());
            return kExitFailure;
        }
    }
    for (const std::string& file : files) {
        // One unreadable file ends the whole load, even after others gave sets; a file that reads
        // but holds no set is only reported.
        const auto text = readInput(prog, file, err);
        if (!text) return kExitFailure;
        orbit::ElementFile read = orbit::readElements(*text);
        for (const orbit::ElementReport& r : read.reports) {
            std::fprintf(err, "%s: %s:%zu: %s\n", prog, file.c_str(), r.line, r.text.c_str());
        }
        // One file among several that gives nothing (a download that failed) is said too.
        if (read.sets.empty() && files.size() > 1) std::fprintf(err, "%s: %s: no element set in it\n", prog, file.c_str());
        for (orbit::ElementSet& s : read.sets) sky.sets.push_back(std::move(s));
    }
    if (sky.sets.empty()) {
        std::fprintf(err, "%s: no usable element set in %s\n", prog, files.size() == 1 ? files[0].c_str() : "the files");
        return kExitFailure;
    }

    for (const std::string& file : transponderFiles()) {
        if (!isRegularFile(file)) continue;
        const auto text = readInput(prog, file, err);
        // Only a failed read moves on to the next place. A table that reads but has no entries
        // still ends the search, so an empty user copy hides the installed one.
        if (!text) continue;  // said why; the next copy may do
        sky.table = orbit::readTransponders(*text);
        sky.tableFile = file;
        for (const orbit::TransponderReport& r : sky.table.reports) {
            std::fprintf(err, "%s: %s:%zu: %s\n", prog, file.c_str(), r.line, r.text.c_str());
        }
        if (sky.table.entries.empty()) std::fprintf(err, "%s: %s: no transponder in it\n", prog, file.c_str());
        return std::nullopt;
    }
    std::fprintf(err, "%s: no transponder table (looked for %s and the installed one)\n", prog,
                 transponderFiles()[0].c_str());
    return std::nullopt;
}

}  // namespace rp::cli
