// The key dispatcher: one key in, the command for the radio out. Every key the program knows
// is a row of one table.
#include "commands/commands.h"
#include "core/wire.h"
#include "display/display.h"
#include "logbook/logbook.h"
#include "memfiles/memfiles.h"
#include "platform/key_codes.h"
#include "station/station.h"

namespace rp {

namespace {

constexpr int kKeyPause = 2000;  // counting steps after every key

// F10: transmit when receiving, receive when transmitting; before the first information reply
// the key text itself goes out.
void ToggleTransmit(Program& p) {
    const std::string tx = charAt(p.st.status.lastInfoReply, 29);
    if (p.platform.clients) p.platform.clients->keyboardPtt(tx == "0");  // the operator's choice stands
    if (tx == "0") p.st.pendingCommand = wire::kTransmit;
    if (tx == "1") p.st.pendingCommand = wire::kReceive;
}

// "=": the other VFO takes the active VFO's frequency and mode and becomes the active one. In
// memory mode, or before any information reply, the "=" itself goes out.
void CopyVfo(Program& p) {
    const RadioStatus& s = p.st.status;
    const std::string copy = wire::mode(s.modeDigit);
    if (s.functionDigit == "0") {
        p.st.pendingCommand = wire::setVfoB(s.frequencyDigits) + wire::kVfoB + copy;
    } else if (s.functionDigit == "1") {
        p.st.pendingCommand = wire::setVfoA(s.frequencyDigits) + wire::kVfoA + copy;
    }
}

[[noreturn]] void Restart(Program&) { throw RestartRequested{}; }

void StepToneUp(Program& p) { StepToneNumber(p, ToneDirection::Up); }
void StepToneDown(Program& p) { StepToneNumber(p, ToneDirection::Down); }

// How a row recognises its key.
struct KeyMatch {
    enum Kind {
        Letter,  // the capital or the small letter
        Exact,   // this one character only
        Scan,    // an extended key, by its scan code
    } kind;
    int code;
};
KeyMatch letter(char capital) { return {KeyMatch::Letter, capital}; }
KeyMatch exact(char c) { return {KeyMatch::Exact, static_cast<unsigned char>(c)}; }
KeyMatch scan(int code) { return {KeyMatch::Scan, code}; }

const std::string kNothing;

struct KeyRow {
    KeyMatch match;
    const char* label;           // the key's text on the help pages, if it has one
    const std::string* sets;     // the pending command becomes this first (nullptr: the key text)
    void (*run)(Program&);       // the dialog, screen or routine of the key, if any
    bool emptiesAfter;           // the pending command is emptied when `run` comes back
    bool appendsInfoRequest;     // "IF;" goes behind the command
};

const KeyRow kKeyTable[] = {
    {scan(59), "FREQ SOURCE", nullptr, ChooseFunction, false, true},
    {scan(60), "SPLIT ON/OFF", &wire::kSplit, RunToggle, false, true},
    {scan(61), "M.CH SELECT", nullptr, ChooseMemoryChannel, false, true},
    {scan(62), "MODE SELECT", nullptr, ChooseMode, false, true},
    {scan(63), "RIT ON/OFF", &wire::kRit, RunToggle, false, true},
    {scan(64), "RIT DN", &wire::kRitDown, nullptr, false, false},
    {scan(65), "RIT UP", &wire::kRitUp, nullptr, false, false},
    {scan(66), "RIT CLEAR", &wire::kRitClear, nullptr, false, false},
    {scan(67), "SCAN ON/OFF", &wire::kScan, RunToggle, false, true},
    {scan(68), "XMIT/RCVE", nullptr, ToggleTransmit, false, true},
    {exact('='), "A = B VFO", nullptr, CopyVfo, false, true},
    {letter('A'), "SET VFO A", &wire::kVfoALetters, EnterVfoFrequency, false, true},
    {letter('B'), "SET VFO B", &wire::kVfoBLetters, EnterVfoFrequency, false, true},
    {letter('C'), "CTCSS ON/OFF", &wire::kCtcss, RunToggle, false, true},
    {letter('D'), "MAIN - SUB", &wire::kBand, RunToggle, false, true},
    {letter('F'), "MEM FILES", nullptr, MemoryFileMenu, true, true},
    {letter('I'), nullptr, &wire::kMx, RunToggle, false, true},
    {letter('L'), "F.LOCK ON/OFF", &wire::kLock, RunToggle, false, true},
    {letter('M'), "MUTE ON/OFF", &wire::kMute, RunToggle, false, true},
    {letter('O'), "SET OFFSET", nullptr, ChooseOffset, false, true},
    {letter('P'), "PROGRAM MEMORY", nullptr, ProgramMemory, false, true},
    {letter('Q'), "QUIT", nullptr, nullptr, false, false},  // the main loop ends the program
    {letter('S'), "STEP ON/OFF", &wire::kStep, RunToggle, false, true},
    {letter('R'), "READ S METER", &wire::kMeterRequest, nullptr, false, false},
    {exact('N'), "TONE FREQ", &wire::kToneStepLetters, StepToneUp, false, true},
    {exact('n'), "TONE FREQ", &wire::kToneStepLetters, StepToneDown, false, true},
    {letter('T'), "TONE ON/OFF", &wire::kTone, RunToggle, false, true},
    {letter('U'), nullptr, &kNothing, MemoryFileMenu, false, true},
    {letter('V'), "VOICE", &wire::kVoice, nullptr, false, false},
    {letter('W'), nullptr, &kNothing, nullptr, false, false},  // nothing at all is sent
    {letter('X'), "BUSY CHECK", &wire::kBusyRequest, nullptr, false, false},
    {letter('Z'), "MODEL IDENTIFICATION", &wire::kModelRequest, nullptr, false, true},
    {exact('\x1b'), "RESET", nullptr, Restart, false, false},
    {exact('/'), "AL ON/OFF", &wire::kAutoLock, RunToggle, false, true},
    {exact(']'), "CTCSS FREQ", nullptr, SelectToneNumber, false, true},
    {scan(keys::kUp), "TUNING UP", &wire::kTuneUp, nullptr, false, false},
    {scan(keys::kDown), "TUNING DN", &wire::kTuneDown, nullptr, false, false},
    {scan(keys::kLeft), nullptr, nullptr, nullptr, false, false},   // the key text alone
    {scan(keys::kRight), nullptr, nullptr, nullptr, false, false},
    {scan(keys::kPgDn), "NEXT MENU", nullptr, ShowHelpPage2, true, true},
    {scan(keys::kPgUp), "FIRST MENU", nullptr, ShowHelpPage1, true, true},
    {scan(20), "DATE & TIME", nullptr, ShowDateTime, true, true},          // Alt-T
    {scan(31), "SHELL TO DOS", nullptr, RunCommandShell, true, true},      // Alt-S
    {scan(18), "LOGBOOK ENTRY", nullptr, AddLogbookEntry, true, true},     // Alt-E
    {scan(47), "VIEW LOGBOOK", nullptr, ViewEntryList, true, true},        // Alt-V
    {scan(30), "APPEND LOGBOOK", nullptr, AppendLogbook, true, true},      // Alt-A
    {scan(32), "DISPLAY LOGBOOK", nullptr, DisplayLogbook, true, true},    // Alt-D
};

bool matches(const KeyMatch& m, const std::string& key, int scanCode) {
    switch (m.kind) {
        case KeyMatch::Letter:
            return key.size() == 1 && (key[0] == m.code || key[0] == m.code + ('a' - 'A'));
        case KeyMatch::Exact:
            return key.size() == 1 && static_cast<unsigned char>(key[0]) == m.code;
        case KeyMatch::Scan:
            return scanCode == m.code;
    }
    return false;
}

}  // namespace

void DispatchKey(Program& p) {
    std::string& cmd = p.st.pendingCommand;
    // Keys pressed while the last command or dialog was handled are thrown away.
    p.discardTypeAhead();
    cmd = p.waitKey(true);
    p.pause(kKeyPause);
    const int scanCode = cmd.size() == 2 ? static_cast<unsigned char>(cmd[1]) : 0;

    for (const KeyRow& row : kKeyTable) {
        if (!matches(row.match, cmd, scanCode)) continue;
        if (row.sets) cmd = *row.sets;
        if (row.run) row.run(p);
        if (row.emptiesAfter) cmd.clear();
        if (row.appendsInfoRequest) cmd += wire::kInfoRequest;
        return;
    }
    // A key without a row goes out as typed.
    cmd += wire::kInfoRequest;
}

}  // namespace rp
