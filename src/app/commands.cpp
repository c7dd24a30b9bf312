// The subcommands: one row each, with the function that does the work.
#include "app/chirp_commands.h"
#include "app/cli.h"
#include "app/orbit_commands.h"

#include <ctime>

#include "exchange/adif.h"
#include "logbook/logbook_file.h"
#include "platform/errors.h"
#include "platform/textfile.h"

namespace rp::cli {

namespace {

// Printable ASCII, as ADIF holds it.
bool printableAscii(const std::string& s) {
    // The range leaves out the blank (32) and DEL (127). Read as unsigned, the bytes of a UTF-8
    // letter are 128 or more and fail the upper limit.
    for (unsigned char c : s) {
        if (c < 33 || c > 126) return false;
    }
    // An empty text is refused, which catches --my-call= with nothing after it.
    return !s.empty();
}

// Shared by the command table and the message in ExportAdif, which prints its own usage line
// because run functions do not get their Command.
const char* const kExportAdifSynopsis = "[--utc] [--my-call CALL] [LOGBOOK]";

// Gathers the logbook and satellite texts in memory, converts them in one call and writes the
// result last. A failed read therefore leaves standard output empty.
int ExportAdif(const Parsed& args, std::FILE* out, std::FILE* err) {
    const char* prog = "rigpilot export-adif";
    adif::ExportOptions options;
    options.sourceName = args.operands.empty() ? kLogbookFile : args.operands[0];
    options.clockKeepsUtc = args.has("utc");
    options.myCall = args.value("my-call");
    // The has() test is needed because value() gives "" for a missing option, which printableAscii
    // would refuse although the callsign may be left out.
    if (args.has("my-call") && !printableAscii(options.myCall)) {
        std::fprintf(err, "%s: the callsign of --my-call must be printable ASCII without blanks\nUsage: %s %s\n",
                     prog, prog, kExportAdifSynopsis);
        return kExitUsage;
    }
    options.created = std::time(nullptr);
    const auto text = readInput(prog, options.sourceName, err);
    if (!text) return kExitFailure;
    // The satellite contacts' details beside the logbook: none when the file is not there; one
    // that is there and does not read stops the export, which would lose them.
    const std::string satelliteFile = SatelliteLogFileFor(options.sourceName);
    try {
        options.satelliteText = readFileBytes(satelliteFile);
    } catch (const FileError& e) {
        // Only a missing file lets the export go on, with satelliteText left as it was.
        if (e.code != kFileNotFound) {
            std::fprintf(err, "%s: %s\n", prog, e.reason.c_str());
            return kExitFailure;
        }
    }
    const adif::ExportResult result = adif::ExportLogbook(*text, options);
    // Reports go to err as file:line: text, which keeps standard output pure ADIF for a redirect.
    // They do not change the exit status by themselves.
    for (const adif::Report& r : result.satelliteReports) {
        std::fprintf(err, "%s: %s:%zu: %s\n", prog, satelliteFile.c_str(), r.line, r.text.c_str());
    }
    for (const adif::Report& r : result.reports) {
        std::fprintf(err, "%s: %s:%zu: %s\n", prog, options.sourceName.c_str(), r.line, r.text.c_str());
    }
    // Lines and not one contact among them: the header alone would pass for an empty logbook.
    if (result.written == 0 && result.leftOut > 0) {
        std::fprintf(err, "%s: %s: not a logbook: no line is a contact; nothing written\n", prog,
                     options.sourceName.c_str());
        return kExitFailure;
    }
    return writeOutput(prog, result.adi, out, err) ? kExitOk : kExitFailure;
}

}  // namespace

// Built once, on the first call. helpText lists the rows in this order and dispatch takes the
// first whose name matches, so names must differ. The two numbers in a row are the least and most
// operands, which dispatch checks before run; functions such as ExportAdif rely on that when they
// index operands. A null run, as for serve, makes dispatch fill in ProgramOptions instead.
const std::vector<Command>& commands() {
    static const std::vector<Command> kCommands = [] {
        std::vector<Command> table = {
        {"export-adif", kExportAdifSynopsis,
         "writes the logbook (default logbook.lgb) as ADIF 3.1 (.adi) on the standard output",
         {{"utc", 0, nullptr, false, "the logbook's dates and times are UTC (the clock keeps UTC)"},
          {"my-call", 0, "CALL", false, "this station's callsign, written to every contact"}},
         0, 1, ExportAdif},
        {"import-chirp", "[--force] CSV NAME",
         "CHIRP CSV to the memory file NAME.str",
         {{"force", 'f', nullptr, false, "replace NAME.str where it exists"}},
         2, 2, runImportChirp},
        {"export-chirp", "[OPTIONS] FILE", "the memory file FILE as CHIRP CSV on standard output",
         {{"offset-2m", 0, "MHZ", false, "the offset written for + and - channels on 2 m (default 0.6)"},
          {"offset-70cm", 0, "MHZ", false, "the same on 70 cm (default 5)"},
          {"offset-23cm", 0, "MHZ", false, "the same on 23 cm (default 12)"}},
         1, 1, runExportChirp},
        {"serve", "[OPTIONS]",
         "the radio shared with rigctld clients, with no screen (rigpilot.service runs it); a log "
         "line per event on standard error",
         serveOptions(), 0, 0, nullptr},
        };
        // Appended last, so these commands follow serve in the help.
        for (Command& c : orbitCommands()) table.push_back(std::move(c));
        return table;
    }();
    return kCommands;
}

}  // namespace rp::cli
