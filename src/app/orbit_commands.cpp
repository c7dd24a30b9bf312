// The satellite commands: passes over the station and a satellite tracked second by second,
// from the element sets, the station and the transponder table.
#include "app/orbit_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "app/sky.h"
#include "core/bands.h"
#include "orbit/catalog.h"
#include "orbit/orbit.h"
#include "orbit/utc.h"
#include "platform/data_files.h"
#include "platform/errors.h"
#include "platform/http_fetch.h"
#include "platform/textfile.h"
#include "satellite/entries.h"

namespace rp::cli {

namespace {

// Element sets older than this at the time asked for are used with a warning.
constexpr double kStaleDays = 14.0;

// A command's name, its synopsis and its error stream, for its messages.
struct Invocation {
    const char* prog;
    const char* synopsis;
    std::FILE* err;
    // A mistake on the command line: said with the usage, kExitUsage.
    int usage(const std::string& what) const {
        // The synopsis follows the program name again, so a bad step for track ends in "Usage:
        // rigpilot track [OPTIONS] SATELLITE". Returning the status lets a caller write "return
        // how.usage(...)".
        std::fprintf(err, "%s: %s\nUsage: %s %s\n", prog, what.c_str(), prog, synopsis);
        return kExitUsage;
    }
};

std::string degrees(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return buf;
}

std::string azimuth(double value) {
    const std::string s = degrees(value);
    return s == "360.00" ? "0.00" : s;
}

// The whole text must be a finite number. strtod alone would skip leading blanks, stop quietly at
// the "h" of "24h" and take "inf" or "nan", so those are tested here. On false, out may already
// have been overwritten, so callers must not use it then.
bool number(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(out) && text.find_first_of(" \t") == std::string::npos;
}

// Only digits pass, so a sign, a point or a blank is refused and out is never negative. The limit
// of 15 characters keeps std::stoll from throwing on overflow. Zero is accepted, so callers that
// need at least 1 test for it themselves, and out is set even when it is above max.
bool wholeNumber(const std::string& text, long long max, long long& out) {
    if (text.empty() || text.size() > 15 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoll(text);
    return out <= max;
}

// The station, the element sets and the transponder table of a command's arguments.
std::optional<int> loadSky(const Invocation& how, const Parsed& args, Sky& sky) {
    // An absent --qth is passed on as nothing rather than as an empty text, so the loader can tell
    // the two apart.
    const std::optional<std::string> qth = args.has("qth") ? std::optional<std::string>(args.value("qth")) : std::nullopt;
    // An empty result means the sky is loaded; a value is the exit status the command must return
    // at once. The lambda gives the loader this command's own usage message.
    return loadSky(how.prog, qth, args.values("tle"), sky, how.err, [&](const std::string& what) { return how.usage(what); });
}

// --from, or now; nothing, said, where it is no time.
std::optional<double> startTime(const Invocation& how, const Parsed& args) {
    if (!args.has("from")) return static_cast<double>(std::time(nullptr));
    const auto t = orbit::parseUtc(args.value("from"));
    // The mistake is reported here, so a caller that gets nothing returns kExitUsage without a
    // message of its own.
    if (!t) how.usage("--from: \"" + args.value("from") + "\" is not a UTC time like 2018-01-21T10:15:03Z");
    return t;
}

// The set asked for, or nothing, said.
const orbit::ElementSet* findOrSay(const Invocation& how, const Sky& sky, const std::string& name) {
    // The caller does not own the set and must not delete it. The commands keep their Sky alive
    // for as long as they use the pointer.
    const orbit::ElementSet* s = orbit::findSatellite(sky.sets, sky.table, name);
    if (!s) {
        std::fprintf(how.err, "%s: no element set for \"%s\" (a name as in the element file, or a catalog number)\n",
                     how.prog, name.c_str());
    }
    return s;
}

// Warns on either side of the epoch: a positive age means t is later than the epoch, a negative
// one that t comes before it. Exactly 14 days is still quiet. The callers pass the end of their
// time span, so a 24-hour search starting 13.5 days after the epoch is judged at 14.5 days and
// warned about. The exit status is not touched.
void warnIfStale(const char* prog, const orbit::Observer& o, double t, std::FILE* err) {
    const double age = o.ageDays(t);
    if (std::fabs(age) <= kStaleDays) return;
    std::fprintf(err,
                 "%s: %s: the elements (epoch %s) are %.1f days %s %s; their error grows by kilometres a day\n",
                 prog, o.elements().name.c_str(), orbit::formatUtc(o.elements().epochUnix).c_str(), std::fabs(age),
                 age > 0 ? "old at" : "ahead of", orbit::formatUtc(t).c_str());
}

const char* const kPassesSynopsis = "[OPTIONS] [SATELLITE...]";

// Options are checked before any file is loaded. Then the element sets are chosen, the passes of
// each are collected in one list, and the list is sorted by time and written in one go. A
// satellite that cannot be computed does not stop the others, but it does make the exit status a
// failure.
int Passes(const Parsed& args, std::FILE* out, std::FILE* err) {
    const Invocation how{"rigpilot passes", kPassesSynopsis, err};
    const char* prog = how.prog;
    const auto from = startTime(how, args);
    if (!from) return kExitUsage;
    double hours = 24;
    // The value is parsed only when the option is there, so the default of 24 stands otherwise.
    // The range tests rely on number() having refused NaN, which would pass each of these
    // comparisons.
    if (args.has("hours") && (!number(args.value("hours"), hours) || hours <= 0 || hours > 24 * 31)) {
        return how.usage("--hours: \"" + args.value("hours") + "\" is not a number of hours above 0, at most 744");
    }
    double minEl = 0;
    if (args.has("min-elevation") &&
        (!number(args.value("min-elevation"), minEl) || minEl < -5 || minEl >= 90)) {
        return how.usage("--min-elevation: \"" + args.value("min-elevation") + "\" is not a number of degrees from -5 to 89");
    }
    Sky sky;
    if (auto status = loadSky(how, args, sky)) return *status;
    const double until = *from + hours * 3600.0;

    // The satellites: those named, or every one the transponder table knows.
    std::vector<const orbit::ElementSet*> chosen;
    if (!args.operands.empty()) {
        for (const std::string& name : args.operands) {
            const orbit::ElementSet* s = findOrSay(how, sky, name);
            // One unknown name ends the command before any row is written, unlike a missing set of
            // the table below, which is only left out.
            if (!s) return kExitFailure;
            // Duplicates are found by address: a satellite given once by name and once by catalog
            // number is listed once if both lead to the same set. The order of first mention is
            // kept.
            if (std::find(chosen.begin(), chosen.end(), s) == chosen.end()) chosen.push_back(s);
        }
    } else {
        // The table's satellites the files have no set for, named on one line.
        std::string missing;
        // The loop variable must stay a reference, because its address is compared below with the
        // table's own entries; a copy would never match.
        for (const orbit::Transponder& t : sky.table.entries) {
            const orbit::ElementSet* s = orbit::findCatalog(sky.sets, t.catalogNumber);
            if (!s) {
                // A satellite may have several transponders in the table. It is named as missing
                // only at the first of them, so three entries with one catalog number give one
                // mention. front() has an element to return, since t itself carries that number.
                if (sky.table.of(t.catalogNumber).front() == &t) {
                    missing += (missing.empty() ? "" : ", ") + t.name + " (" + std::to_string(t.catalogNumber) + ")";
                }
                continue;
            }
            if (std::find(chosen.begin(), chosen.end(), s) == chosen.end()) chosen.push_back(s);
        }
        // Only a notice: the exit status stays as it is as long as at least one other satellite
        // was found.
        if (!missing.empty()) std::fprintf(err, "%s: no element set for %s, left out\n", prog, missing.c_str());
        if (chosen.empty()) {
            std::fprintf(err, "%s: none of the element sets is a satellite of the transponder table; name them\n", prog);
            return kExitFailure;
        }
    }

    // Keeps the satellite's name with its pass, so that passes of different satellites can be
    // sorted into one list.
    struct Row {
        std::string name;
        orbit::Pass pass;
    };
    std::vector<Row> rows;
    int status = kExitOk;
    for (const orbit::ElementSet* s : chosen) {
        const orbit::Observer o(*s, sky.station);
        // The observer may fail to be set up from its elements, so this is asked before it is used
        // for anything else.
        if (!o.ok()) {
            std::fprintf(err, "%s: %s: %s\n", prog, s->name.c_str(), orbit::describe(o.error()));
            status = kExitFailure;
            continue;
        }
        warnIfStale(prog, o, until, err);
        orbit::PassSearch end;
        // Rows are taken before the status is looked at, so passes found ahead of a failure still
        // reach the output.
        for (const orbit::Pass& p : orbit::passes(o, *from, until, minEl, &end)) rows.push_back({s->name, p});
        switch (end.status) {
        case orbit::PassStatus::Failed:
            std::fprintf(err, "%s: %s: no passes computed past this point: %s\n", prog, s->name.c_str(),
                         orbit::describe(end.error));
            status = kExitFailure;
            break;
        // Never rising and always being up are answers, not errors: they are said on the error
        // stream and leave the exit status alone.
        case orbit::PassStatus::NeverRises:
            std::fprintf(err, "%s: %s: never rises above %.2f degrees at this station\n", prog, s->name.c_str(), minEl);
            break;
        case orbit::PassStatus::AlwaysUp:
            std::fprintf(err, "%s: %s: above %.2f degrees the whole time, no rise or set\n", prog, s->name.c_str(),
                         minEl);
            break;
        default:
            break;
        }
    }
    // Satellites were searched one after another, so their passes have to be merged by rise time.
    // The stable sort keeps passes with equal times in the order the satellites were chosen.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.pass.aos < b.pass.aos; });

    std::string csv = "satellite,aos_utc,aos_azimuth,tca_utc,max_elevation,los_utc,los_azimuth\n";
    for (const Row& r : rows) {
        // Only the name goes through CsvField, as it is free text; the other columns are formatted
        // times and numbers. With no passes at all the header line is still written.
        csv += CsvField(r.name) + "," + orbit::formatUtc(r.pass.aos) + "," + azimuth(r.pass.aosAzimuthDeg) + "," +
               orbit::formatUtc(r.pass.tca) + "," + degrees(r.pass.maxElevationDeg) + "," +
               orbit::formatUtc(r.pass.los) + "," + azimuth(r.pass.losAzimuthDeg) + "\n";
    }
    // A failed write outranks the collected status. Otherwise a failure of one satellite is
    // returned after the rows of the others are out.
    if (!writeOutput(prog, csv, out, err)) return kExitFailure;
    return status;
}

const char* const kTrackSynopsis = "[OPTIONS] SATELLITE";

// Loads the sky, settles the two frequencies, then computes one row per step. Rows go out in
// chunks, so an error late in the run leaves the earlier rows written.
int Track(const Parsed& args, std::FILE* out, std::FILE* err) {
    const Invocation how{"rigpilot track", kTrackSynopsis, err};
    const char* prog = how.prog;
    const auto from = startTime(how, args);
    if (!from) return kExitUsage;
    long long seconds = 600, step = 1;
    // Zero is allowed here and gives a single row, the one for the start time.
    if (args.has("seconds") && !wholeNumber(args.value("seconds"), 31LL * 86400, seconds)) {
        return how.usage("--seconds: \"" + args.value("seconds") + "\" is not a whole number of seconds up to 2678400");
    }
    // A step of 0 must be refused: k * step would stay 0 in the loop below, which would never end.
    if (args.has("step") && (!wholeNumber(args.value("step"), 86400, step) || step == 0)) {
        return how.usage("--step: \"" + args.value("step") + "\" is not a whole number of seconds from 1 to 86400");
    }
    // Zero stands for "not given" in both, which is why 0 is refused as a value of either option.
    long long downlink = 0, uplink = 0;
    if (args.has("downlink") && (!wholeNumber(args.value("downlink"), 100000000000LL, downlink) || downlink == 0)) {
        return how.usage("--downlink: \"" + args.value("downlink") + "\" is not a frequency in hertz");
    }
    if (args.has("uplink") && (!wholeNumber(args.value("uplink"), 100000000000LL, uplink) || uplink == 0)) {
        return how.usage("--uplink: \"" + args.value("uplink") + "\" is not a frequency in hertz");
    }
    Sky sky;
    if (auto status = loadSky(how, args, sky)) return *status;
    // Taken without a check, so this function must not be called without an operand; the command's
    // row below carries 1, 1 for that.
    const std::string& name = args.operands[0];
    const orbit::ElementSet* s = findOrSay(how, sky, name);
    if (!s) return kExitFailure;

    // The frequencies: given, or the first transponder the radio can work.
    const orbit::Transponder* use = nullptr;
    // The table's order decides: the first transponder in the radio's bands is used, and those
    // passed over before it are reported.
    for (const orbit::Transponder* t : sky.table.of(s->catalogNumber)) {
        if (satellite::InTheRadiosBands(*t)) {
            use = t;
            break;
        }
        // The side the radio cannot tune is named: the downlink, or else the uplink.
        const bool downTunable = InRadioBands(static_cast<std::uint64_t>(std::llround(t->downlinkLowHz))) &&
                                 InRadioBands(static_cast<std::uint64_t>(std::llround(t->downlinkHighHz)));
        // If both ends of the downlink can be tuned, the uplink is blamed and its frequency
        // printed; otherwise the downlink is. The division turns hertz into megahertz, so
        // 145950000 prints as 145.950.
        std::fprintf(err, "%s: %s: %s %.3f MHz %s is outside the radio's bands, not used\n", prog, t->name.c_str(),
                     t->kind == orbit::Transponder::Kind::Fm ? "the repeater" : "the transponder",
                     (downTunable ? t->uplinkHz() : t->downlinkHz()) / 1e6, downTunable ? "up" : "down");
    }
    // Each side is filled in on its own: with only --downlink given, the uplink still comes from
    // the transponder. The calibration offset is added to the table's downlink, never to one given
    // by option. With no usable transponder, a frequency not given stays 0.
    if (use) {
        // The satellite's downlink as the operator calibrated it on the satellite page.
        if (downlink == 0) downlink = std::llround(use->downlinkHz() + use->downlinkOffsetHz);
        if (uplink == 0 && use->hasUplink()) uplink = std::llround(use->uplinkHz());
    }

    const orbit::Observer o(*s, sky.station);
    if (!o.ok()) {
        std::fprintf(err, "%s: %s: %s\n", prog, s->name.c_str(), orbit::describe(o.error()));
        return kExitFailure;
    }
    warnIfStale(prog, o, *from + static_cast<double>(seconds), err);

    std::string csv = "utc,azimuth,elevation,range_km,range_rate_km_s,downlink_hz,uplink_hz\n";
    int status = kExitOk;
    // Times are whole multiples of the step from the start, not a running sum, so no rounding
    // error builds up. The end is included: 600 seconds at step 1 give 601 rows, and 20 seconds at
    // step 7 give rows at 0, 7 and 14.
    for (long long k = 0; k * step <= seconds; ++k) {
        const double t = *from + static_cast<double>(k * step);
        const orbit::LookResult r = o.at(t);
        if (!r.ok()) {
            std::fprintf(err, "%s: %s at %s: %s\n", prog, s->name.c_str(), orbit::formatUtc(t).c_str(),
                         orbit::describe(r.error));
            status = kExitFailure;
            // Leaves the loop instead of returning, so that the rows computed so far are still
            // written below.
            break;
        }
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s,%s,%s,%.3f,%.4f,", orbit::formatUtc(t).c_str(),
                      azimuth(r.look.azimuthDeg).c_str(), degrees(r.look.elevationDeg).c_str(), r.look.rangeKm,
                      r.look.rangeRateKmS);
        csv += buf;
        // An unknown frequency leaves its field empty, but the comma after it is still written, so
        // each row keeps the seven columns of the header.
        if (downlink) {
            csv += std::to_string(std::llround(orbit::downlinkHeardHz(static_cast<double>(downlink), r.look.rangeRateKmS)));
        }
        csv += ",";
        if (uplink) {
            csv += std::to_string(std::llround(orbit::uplinkToSendHz(static_cast<double>(uplink), r.look.rangeRateKmS)));
        }
        csv += "\n";
        // A month of seconds is 150 MB of rows: written as they come, a megabyte at a time.
        if (csv.size() >= (1u << 20)) {
            if (!writeOutput(prog, csv, out, err)) return kExitFailure;
            // Without this the rows just written would go out again with the next chunk. The
            // header was in the first chunk and is not repeated.
            csv.clear();
        }
    }
    // Writes what is left since the last full chunk; for a short run that is the whole output,
    // header included.
    if (!writeOutput(prog, csv, out, err)) return kExitFailure;
    return status;
}

const char* const kElementsSynopsis = "update [--url URL] [--timeout S]";
const char* const kDefaultElementsUrl = "https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=tle";
// The file of the element directory that the update replaces.
const char* const kUpdatedElementsFile = "amateur.tle";

// rigpilot elements update: the amateur satellites' element sets fetched into the element
// directory. The file there is replaced only by a download that came whole and whose every set
// reads; anything else leaves it as it was, says why, and exits 1.
int Elements(const Parsed& args, std::FILE* out, std::FILE* err) {
    const Invocation how{"rigpilot elements", kElementsSynopsis, err};
    const char* prog = how.prog;
    if (args.operands[0] != "update") return how.usage("\"" + args.operands[0] + "\" is no elements command (update)");
    const std::string url = args.has("url") ? args.value("url") : kDefaultElementsUrl;
    FetchOptions fetch;
    // Plain HTTP only when given on purpose: a local mirror, the tests.
    fetch.allowHttp = url.rfind("http://", 0) == 0;
    if (!fetch.allowHttp && url.rfind("https://", 0) != 0) {
        return how.usage("--url: \"" + url + "\" is not an https:// (or http://) URL");
    }
    if (args.has("timeout")) {
        long long seconds = 0;
        // wholeNumber accepts 0, so the lower limit is tested here.
        if (!wholeNumber(args.value("timeout"), 3600, seconds) || seconds < 1) {
            return how.usage("--timeout: \"" + args.value("timeout") + "\" is not a number of seconds from 1 to 3600");
        }
        // One option sets both limits; without it the defaults of FetchOptions stay in force.
        fetch.connectTimeoutS = static_cast<long>(seconds);
        fetch.stallTimeoutS = static_cast<long>(seconds);
    }
    const std::string dir = elementDirectory();
    const std::string path = dir + "/" + kUpdatedElementsFile;
    // Ends each message with the state of the target file, looked up at the moment of failure: "is
    // as it was" if there is one, "was not written" if not. It returns the status so that callers
    // can leave with "return fail(...)".
    const auto fail = [&](const std::string& why) {
        std::fprintf(err, "%s: %s; %s %s\n", prog, why.c_str(), path.c_str(),
                     isRegularFile(path) ? "is as it was" : "was not written");
        return kExitFailure;
    };

    const FetchResult got = fetchUrl(url, fetch);
    if (!got.ok) return fail(url + ": " + got.error);
    const orbit::ElementFile sets = orbit::readElements(got.body);
    // A single line that does not read rejects the whole download. At most five are shown: with
    // seven reports, five are printed and "2 more lines" follows.
    if (!sets.reports.empty()) {
        constexpr size_t kShown = 5;
        for (size_t i = 0; i < sets.reports.size() && i < kShown; ++i) {
            std::fprintf(err, "%s: %s: line %zu: %s\n", prog, url.c_str(), sets.reports[i].line,
                         sets.reports[i].text.c_str());
        }
        if (sets.reports.size() > kShown) {
            std::fprintf(err, "%s: %s: %zu more lines that do not read\n", prog, url.c_str(),
                         sets.reports.size() - kShown);
        }
        return fail(url + ": " + std::to_string(sets.reports.size()) +
                    (sets.reports.size() == 1 ? " line does" : " lines do") + " not read as element sets (cut short, or not element sets)");
    }
    // A body without sets may also have nothing to report, so it needs its own test. Without it
    // the present file would be replaced by one with no sets, and sets.sets[0] below would read
    // past the end.
    if (sets.sets.empty()) return fail(url + ": no element sets came");
    // Done only after the download has been checked, so a failed fetch does not create the
    // directory.
    if (!makeDirectories(dir)) return fail("the element directory " + dir + " cannot be made");
    try {
        // Failure comes in two forms, a false result and a FileError, and both must end in fail().
        // The bytes are stored as they were received, not rewritten from the parsed sets.
        if (!replaceFile(path, got.body)) return fail(path + " may not be written");
    } catch (const FileError& e) {
        return fail(e.reason);
    }
    // Needs at least one set, which the test for an empty list above ensures.
    double oldest = sets.sets[0].epochUnix, newest = oldest;
    for (const orbit::ElementSet& e : sets.sets) {
        oldest = std::min(oldest, e.epochUnix);
        newest = std::max(newest, e.epochUnix);
    }
    const std::string said = std::to_string(sets.sets.size()) + " element sets (epochs " + orbit::formatUtc(oldest) +
                             " to " + orbit::formatUtc(newest) + ") written to " + path + "\n";
    // The new file is already in place here: if this message cannot be written the command exits
    // with a failure, but the update stands.
    return writeOutput(prog, said, out, err) ? kExitOk : kExitFailure;
}

// Shared by passes and track, and read by loadSky and startTime. The list is built at program
// start, so orbitCommands() must not be called from another file's static initialiser, where it
// might still be empty.
const std::vector<Option> kSkyOptions = {
    {"tle", 0, "FILE", false,
     "element sets from FILE (may be given more than once; default: the *.tle and *.txt files in "
     "$XDG_DATA_HOME/rigpilot/elements, ~/.local/share/rigpilot/elements)"},
    {"qth", 0, "QTH", false,
     "the station: a Maidenhead locator (JO62QM) or LAT,LON[,HEIGHT] in degrees and metres "
     "(52.52,13.40,40); over RIGPILOT_QTH"},
    {"from", 0, "UTC", false, "start at this time, ISO 8601 UTC (2018-01-21T10:15:03Z; default now)"},
};

// Works on a copy, so the shared list stays unchanged for the next command. The shared options
// come first, then the command's own.
std::vector<Option> withSky(std::vector<Option> own) {
    std::vector<Option> all = kSkyOptions;
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

}  // namespace

// The defaults named in the help texts are repeated from the functions above (24 hours, elevation
// 0, 600 seconds, step 1), so both places must change together. Track and Elements read
// operands[0] unchecked and carry 1, 1 before the function; Passes copes with no operands and
// carries 0.
std::vector<Command> orbitCommands() {
    return {
        {"passes", kPassesSynopsis,
         "the passes of satellites over the station as CSV: AOS, TCA, maximum elevation, LOS",
         withSky({{"hours", 0, "N", false, "the passes of the next N hours (default 24)"},
                  {"min-elevation", 0, "DEG", false, "AOS and LOS at this elevation (default 0)"}}),
         0, 100000, Passes},
        {"track", kTrackSynopsis,
         "a satellite seen from the station as CSV: azimuth, elevation, range, range rate and the "
         "Doppler-corrected frequencies",
         withSky({{"seconds", 0, "N", false, "for N seconds (default 600)"},
                  {"step", 0, "S", false, "one row every S seconds (default 1)"},
                  {"downlink", 0, "HZ", false,
                   "the satellite's downlink (default: the transponder table's first it has in the radio's bands)"},
                  {"uplink", 0, "HZ", false, "the uplink the satellite should hear (default: the same transponder's)"}}),
         1, 1, Track},
        {"elements", kElementsSynopsis,
         "fetches the amateur satellites' element sets (CelesTrak's amateur group) into "
         "$XDG_DATA_HOME/rigpilot/elements/amateur.tle",
         {{"url", 0, "URL", false,
           "fetch from URL instead (https://, the certificate checked; http:// only when given so)"},
          {"timeout", 0, "S", false,
           "give up when the server has not answered, or has sent nothing, for S seconds (default 20 to "
           "connect, 30 without data)"}},
         1, 1, Elements},
    };
}

}  // namespace rp::cli
