#include "app/chirp_commands.h"

#include <sys/stat.h>

#include "exchange/chirp.h"
#include "memfiles/memfiles.h"
#include "platform/textfile.h"

namespace rp::cli {

namespace {

const std::string kStr = ".str";

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// lstat looks at a link itself, so a link that points nowhere still counts as existing. A path
// that cannot be examined counts as missing.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

void printRemarks(std::FILE* err, const char* prog, const std::string& file, const char* unit, const char* place,
                  const std::vector<chirp::Remark>& remarks) {
    for (const chirp::Remark& r : remarks) {
        std::fprintf(err, "%s: %s %s %zu, %s %s: %s\n", prog, file.c_str(), unit, r.line, place,
                     r.location.empty() ? "(none)" : r.location.c_str(), r.text.c_str());
    }
}

// Why the menu's rule names the file otherwise than typed (without ".str"): it drops blanks at
// the ends and keeps the first eight characters. Empty when the name is as typed.
std::string nameChange(const std::string& typed, const std::string& stem) {
    if (typed == stem) return "";
    // typed needs a character other than a blank, which is why the caller refuses a bare ".str"
    // first. "clubhouse1" with the stem "clubhous" gives 9 - 0 + 1 = 10 > 8, a cut; "club " gives
    // 3 + 1 = 4 against a size of 5, a trim.
    const size_t first = typed.find_first_not_of(' ');
    const size_t last = typed.find_last_not_of(' ');
    const bool cut = last - first + 1 > stem.size();
    const bool trimmed = first != 0 || last + 1 != typed.size();
    const std::string eight = "at most eight characters", blanks = "no blanks at its ends";
    return "a memory file's name has " +
           (cut && trimmed ? eight + " and " + blanks : cut ? eight : blanks);
}

}  // namespace

int runImportChirp(const Parsed& args, std::FILE* out, std::FILE* err) {
    const char* prog = "rigpilot import-chirp";
    const std::string& csvPath = args.operands[0];
    // The name as the memory-file menu takes it, so that the F key can load the file; "club"
    // and "club.str" name the same file.
    std::string typed = args.operands[1];
    if (endsWith(typed, kStr)) typed.resize(typed.size() - kStr.size());
    const auto name = MemoryFileNameOf(typed);
    if (!name || *name == kStr) {
        std::fprintf(err, "%s: '%s': the memory-file menu takes names of up to eight characters without a '.'\n",
                     prog, args.operands[1].c_str());
        return kExitFailure;
    }
    // Asks about the name the menu makes, not the one typed, since that is the file replaced
    // below.
    if (!args.has("force") && exists(*name)) {
        std::fprintf(err, "%s: %s exists; --force replaces it\n", prog, name->c_str());
        return kExitFailure;
    }
    const auto csv = readInput(prog, csvPath, err);
    if (!csv) return kExitFailure;
    const chirp::Imported imported = chirp::importCsv(*csv);
    if (!imported.error.empty()) {
        std::fprintf(err, "%s: %s: %s\n", prog, csvPath.c_str(), imported.error.c_str());
        return kExitFailure;
    }
    // Printed before the count is tested, so that when no row could be taken the reasons stand
    // above the refusal.
    printRemarks(err, prog, csvPath, "line", "location", imported.remarks);
    if (imported.channels == 0) {
        std::fprintf(err, "%s: %s: no row could be taken; %s is not written\n", prog, csvPath.c_str(), name->c_str());
        return kExitFailure;
    }
    try {
        // Failure comes in two ways, a false result and a FileError that brings its own reason;
        // both must end in kExitFailure.
        if (!replaceFile(*name, FormatMemoryFile(imported.table))) {
            std::fprintf(err, "%s: %s: may not be written here\n", prog, name->c_str());
            return kExitFailure;
        }
    } catch (FileError& e) {
        std::fprintf(err, "%s: %s\n", prog, e.reason.c_str());
        return kExitFailure;
    }
    // The menu takes a longer name without a word; here it is said which file was written.
    const std::string change = nameChange(typed, name->substr(0, name->size() - kStr.size()));
    if (!change.empty()) std::fprintf(err, "%s: written to %s: %s\n", prog, name->c_str(), change.c_str());
    std::fprintf(out, "%s: %d %s from %s\n", name->c_str(), imported.channels,
                 imported.channels == 1 ? "channel" : "channels", csvPath.c_str());
    return kExitOk;
}

int runExportChirp(const Parsed& args, std::FILE* out, std::FILE* err) {
    const char* prog = "rigpilot export-chirp";
    chirp::OffsetAmounts amounts;
    const struct {
        const char* option;
        long long* amount;
    } offsets[] = {{"offset-2m", &amounts.band2m}, {"offset-70cm", &amounts.band70cm}, {"offset-23cm", &amounts.band23cm}};
    for (const auto& o : offsets) {
        if (!args.has(o.option)) continue;
        const long long hz = chirp::parseMegahertz(args.value(o.option));
        if (hz < 0) {
            std::fprintf(err, "%s: --%s: '%s' is not an amount in MHz\n", prog, o.option, args.value(o.option).c_str());
            return kExitUsage;
        }
        *o.amount = hz;
    }
    // "club" names club.str where there is no file "club".
    std::string path = args.operands[0];
    if (!endsWith(path, kStr) && !exists(path)) path += kStr;
    auto data = readInput(prog, path, err);
    if (!data) return kExitFailure;
    // Text that is no memory file would give CHIRP's header alone, as an empty file does.
    if (const auto mistake = CheckMemoryFile(*data)) {
        std::fprintf(err, "%s: %s:%zu: not a memory file: %s\n", prog, path.c_str(), mistake->line, mistake->text.c_str());
        return kExitFailure;
    }
    const chirp::Exported exported = chirp::exportCsv(ReadMemoryFileRecords(std::move(*data)), amounts);
    printRemarks(err, prog, path, "record", "channel", exported.remarks);
    return writeOutput(prog, exported.csv, out, err) ? kExitOk : kExitFailure;
}

}  // namespace rp::cli
