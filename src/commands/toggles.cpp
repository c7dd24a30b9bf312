// The on/off keys. One flag serves them all and alternates on every toggle key, whichever it
// is; only the tone key asks the radio's reported state instead.
#include "commands/commands.h"
#include "core/wire.h"

namespace rp {

namespace {

enum class When { Always, NotInMemoryMode, On1200Band };

// What a toggle command shows on the status display, tested in this order.
struct ToggleMark {
    const std::string& prefix;
    char digit;
    When when;
    int row, col, fg, bg;
    const char* text;
    bool asksToneNumber;    // "cn;" goes out behind the command, before the mark is drawn
    const char* toneShow;   // ToneShowPending afterwards, or nullptr to leave it
};

const ToggleMark kMarks[] = {
    {wire::kStep, '0', When::Always, 8, 10, 0, 0, "    ", false, nullptr},
    {wire::kStep, '1', When::NotInMemoryMode, 8, 10, 15, 0, "STEP", false, nullptr},
    {wire::kLock, '0', When::Always, 8, 20, 0, 0, "      ", false, nullptr},
    {wire::kMute, '0', When::Always, 8, 15, 0, 0, "    ", false, nullptr},
    {wire::kMute, '1', When::Always, 8, 15, 7, 0, "MUTE", false, nullptr},
    {wire::kLock, '1', When::Always, 8, 20, 12, 0, "F.LOCK", false, nullptr},
    // Blanking CTCSS also covers the tone frequency shown behind it.
    {wire::kCtcss, '0', When::Always, 8, 32, 0, 0, "            ", false, "0"},
    {wire::kCtcss, '1', When::Always, 8, 32, 11, 0, "CTCSS", true, "1"},
    {wire::kAutoLock, '1', When::On1200Band, 2, 5, 12, 0, "AUTOLOCK", false, nullptr},
    {wire::kAutoLock, '0', When::On1200Band, 2, 5, 0, 0, "        ", false, nullptr},
    {wire::kBand, '1', When::Always, 3, 6, 15, 3, "   SUB   ", false, nullptr},
    {wire::kBand, '0', When::Always, 3, 6, 15, 3, "   MAIN  ", false, nullptr},
};

bool holds(const Program& p, When when) {
    const RadioStatus& s = p.st.status;
    switch (when) {
        case When::Always: return true;
        case When::NotInMemoryMode: return s.functionDigit != "2";
        case When::On1200Band: return chars(s.lastInfoReply, 4, 5) == "12";
    }
    return false;
}

}  // namespace

void RunToggle(Program& p) {
    std::string& cmd = p.st.pendingCommand;
    const std::string prefix = cmd;
    const char digit = p.st.toggleFlag == 1 ? '1' : '0';
    cmd = wire::toggle(prefix, std::string(1, digit));

    for (const ToggleMark& m : kMarks) {
        if (m.prefix != prefix || m.digit != digit || !holds(p, m.when)) continue;
        if (m.asksToneNumber) cmd += wire::kToneNumberQuery;
        p.at(m.row, m.col, m.fg, m.bg, m.text);
        if (m.toneShow) p.st.toneShowPending = m.toneShow;
        break;
    }

    if (prefix == wire::kTone) {
        const std::string& tone = p.st.status.toneFlag;
        if (tone == "0") cmd = wire::toggle(prefix, "1") + wire::kInfoRequestSmall;
        if (tone == "1") cmd = wire::toggle(prefix, "0") + wire::kInfoRequestSmall;
    }

    p.st.toggleFlag = p.st.toggleFlag == 1 ? 0 : 1;
}

}  // namespace rp
