// The logbook entry dialog and the append to the logbook file.
#include "logbook/logbook.h"
#include "memfiles/error_trap.h"
#include "platform/textfile.h"

namespace rp {

namespace {

constexpr size_t kReportLength = 10;
constexpr size_t kNotesLength = 60;

// One question on the prompt line; the answer is typed right after it. An answer that would
// begin with a double quote in the file begins with an apostrophe instead: read back, the
// quote would run on across the commas and lines after it and swallow the later contacts.
std::string ask(Program& p, const std::string& prompt) {
    p.clearPromptLine();
    p.con.color(15, 3);
    p.con.locate(13, 1);
    p.con.beep();
    p.con.print(prompt);
    std::string answer = p.readLine();
    OpenQuoteToApostrophe(answer);
    return answer;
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

std::string SatelliteLogFileFor(const std::string& logbookPath) {
    const size_t slash = logbookPath.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    std::string stem = logbookPath;
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos && dot > nameAt && stem.compare(dot, std::string::npos, ".lgb") == 0) stem.erase(dot);
    return stem + ".sat";
}

std::string SatelliteLogLine(const LogbookEntry& e) {
    if (!e.satellite) return "";
    std::string name = e.satellite->satellite;
    for (char& c : name) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') c = ' ';
    }
    std::string line = LogbookLine(e);
    line.resize(line.size() - 2);  // the CR LF
    return line + "," + name + "," + std::to_string(e.satellite->uplinkHz) + "," +
           std::to_string(e.satellite->downlinkHz) + "\r\n";
}

void AddLogbookEntry(Program& p) {
    const PromptLineOwner owner(p);
    LogbookEntry e;
    e.callsign = askCallsign(p);
    e.report = askReport(p);
    e.notes = askNotes(p);
    // The radio's state and the clock count as of the last answer, not of the Alt-E.
    e.frequency = p.st.status.frequencyText;
    e.mode = LogbookModeName(p.st.status.modeDigit);
    p.platform.clock.now(e.date, e.time);
    if (p.platform.satelliteContact) e.satellite = p.platform.satelliteContact();
    p.st.entryList.push_back(std::move(e));
    p.clearPromptLine();
}

void AppendLogbook(Program& p) {
    p.st.trap = Trap::Program;
    std::string lines, satellites;
    for (const LogbookEntry& e : p.st.entryList) {
        lines += LogbookLine(e);
        satellites += SatelliteLogLine(e);
    }
    try {
        appendFile(kLogbookFile, lines);
        // The satellite file comes into being with the first satellite contact only.
        if (!satellites.empty()) appendFile(kSatelliteLogFile, satellites);
    } catch (FileError& e) {
        // Every failure is told as the write error it is, also a logbook that may not be
        // written or a directory that has gone: passing over it would let the operator
        // believe the contacts are in the file. The list stays as it is, and a later Alt-A
        // writes it whole again.
        FileError shown = e;
        if (!isWriteErrorCode(shown.code)) shown.code = kDeviceIoError;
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
