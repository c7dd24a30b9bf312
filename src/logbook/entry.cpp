// The logbook entry dialog and the append to the logbook file.
#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include "logbook/logbook.h"
#include "memfiles/error_trap.h"
#include "platform/textfile.h"

namespace rp {

namespace {

constexpr size_t kReportLength = 10;
constexpr size_t kNotesLength = 60;

// One question on the prompt line; the answer is typed right after it.
std::string ask(Program& p, const std::string& prompt) {
    p.clearPromptLine();
    p.con.color(15, 3);
    p.con.locate(13, 1);
    p.con.beep();
    p.con.print(prompt);
    return p.readLine();
}

std::string askCallsign(Program& p) {
    for (;;) {
        std::string call = ask(p, " ENTER CALLSIGN : ");
        if (!call.empty() && call.find(',') == std::string::npos) return call;
        p.con.beep();
    }
}

std::string askReport(Program& p) {
    for (;;) {
        std::string report = ask(p, " Signal Report (RST): ").substr(0, kReportLength);
        if (!report.empty() && report.find(',') == std::string::npos) return report;
        p.con.beep();
    }
}

std::string askNotes(Program& p) {
    std::string notes = ask(p, " NOTES (60 chars max): ").substr(0, kNotesLength);
    for (char& c : notes) {
        if (c == ',') c = ' ';
    }
    return notes;
}

off_t fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Appends `lines` (whole CR LF lines) to the logbook. When the writing fails part-way, the
// lines that reached the file whole stay and a line cut short is taken off again, so that
// every line of the file still holds its seven fields; then the failure goes on up.
void appendLines(const std::string& lines) {
    // An empty append first creates a missing file and takes off an end-of-file Ctrl-Z, so
    // that the size afterwards is where the new lines begin.
    appendFile(kLogbookFile, "");
    const off_t start = fileSize(kLogbookFile);
    try {
        appendFile(kLogbookFile, lines);
    } catch (FileError&) {
        const off_t now = fileSize(kLogbookFile);
        if (start >= 0 && now > start) {
            const size_t written = std::min(static_cast<size_t>(now - start), lines.size());
            size_t whole = 0;
            if (written >= 2) {
                const size_t lastEnd = lines.rfind("\r\n", written - 2);
                if (lastEnd != std::string::npos) whole = lastEnd + 2;
            }
            if (whole < written) {
                int ignored = ::truncate(kLogbookFile.c_str(), start + static_cast<off_t>(whole));
                (void)ignored;
            }
        }
        throw;
    }
}

}  // namespace

std::string LogbookModeName(const std::string& modeDigit) {
    static const char* const kNames[] = {"LSB", "USB", "CW", "FM", "AM", "FSK", "CW-N"};
    if (modeDigit.size() != 1 || modeDigit[0] < '1' || modeDigit[0] > '7') return "";
    return kNames[modeDigit[0] - '1'];
}

std::string LogbookLine(const LogbookEntry& e) {
    return e.callsign + "," + e.frequency + "," + e.mode + "," + e.date + "," + e.time + "," +
           e.report + "," + e.notes + "\r\n";
}

void AddLogbookEntry(Program& p) {
    LogbookEntry e;
    e.callsign = askCallsign(p);
    e.report = askReport(p);
    e.notes = askNotes(p);
    // The radio's state and the clock count as of the last answer, not of the Alt-E.
    e.frequency = p.st.status.frequencyText;
    e.mode = LogbookModeName(p.st.status.modeDigit);
    p.platform.clock.now(e.date, e.time);
    p.st.entryList.push_back(std::move(e));
    p.clearPromptLine();
}

void AppendLogbook(Program& p) {
    p.st.trap = Trap::Program;
    std::string lines;
    for (const LogbookEntry& e : p.st.entryList) lines += LogbookLine(e);
    try {
        appendLines(lines);
    } catch (FileError& e) {
        // A failing device or disk is told, and so is any other failure (a logbook that may
        // not be written): passing over it would let the operator believe the contacts are
        // in the file. The list stays as it is, and a later Alt-A writes it whole again.
        FileError shown = e;
        if (shown.code != kFileNotFound && !isWriteErrorCode(shown.code)) shown.code = kDeviceIoError;
        ShowLogbookFileError(p, shown);
    }
}

bool ShowLogbookFileError(Program& p, const FileError& e) {
    if (e.code != kFileNotFound && !isWriteErrorCode(e.code)) return false;
    ShowFileErrorAndWait(p, e.code);
    p.clearPromptLine();
    return true;
}

}  // namespace rp
