// Frequencies typed in megahertz on the prompt line, turned into the digits of the radio's
// commands: the 11-digit frequency of the VFO commands and the 8-digit field of the memories.
#include <cstdint>

#include "commands/commands.h"
#include "commands/prompt_line.h"
#include "core/wire.h"

namespace rp {

namespace {

constexpr int kFrequencyEchoCol = 47;
constexpr size_t kFrequencyTextMax = 8;

// The typed value as a whole count of frequency units: 100 Hz on the low band, 1 kHz on the
// high band (above 1000 MHz). Worked on the decimal digits themselves, so 144.52 is exactly
// 1445200 units; a remainder of exactly one half unit is rounded up.
struct UnitCount {
    bool high = false;
    bool usable = false;  // below 10,000,000
    std::string digits;   // the count in decimal, no sign or blank
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

UnitCount countUnits(const std::string& text) {
    // Digits, an optional point and digits; the number stops at a second point or a "/".
    size_t i = 0;
    std::uint64_t whole = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) whole = whole * 10 + (text[i] - '0');
    std::string fraction;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i) fraction.push_back(text[i]);
    }
    const bool fractionNonZero = fraction.find_first_not_of('0') != std::string::npos;

    UnitCount u;
    u.high = whole > 1000 || (whole == 1000 && fractionNonZero);
    const size_t places = u.high ? 3 : 4;
    std::uint64_t count = whole;
    for (size_t k = 0; k < places; ++k) {
        count = count * 10 + (k < fraction.size() ? fraction[k] - '0' : 0);
    }
    if (fraction.size() > places && fraction[places] >= '5') ++count;
    u.usable = count < 10000000;
    u.digits = std::to_string(count);
    return u;
}

}  // namespace

std::string ReadFrequencyText(Program& p) {
    std::string text;
    p.con.locate(kPromptRow, kFrequencyEchoCol);
    // Keys typed before the prompt was there are thrown away, once; every key typed after it
    // counts, however fast it comes and however long the panel takes to repaint meanwhile.
    p.discardTypeAhead();
    {
        const TypingCursor cursor(p.con);
        while (text.size() < kFrequencyTextMax) {
            const unsigned char c = static_cast<unsigned char>(p.waitKey()[0]);
            if (c == '\r') break;
            if (c < '.' || c > '9') continue;  // only ".", "/" and the digits
            EchoOnPromptLine(p, kFrequencyEchoCol + static_cast<int>(text.size()), static_cast<char>(c));
            text.push_back(static_cast<char>(c));
        }
    }
    p.clearPromptLine();
    p.con.color(7, 0);
    return text;
}

void EnterVfoFrequency(Program& p) {
    const PromptLineOwner owner(p);
    const std::string letters = p.st.pendingCommand;
    const std::string vfo = letters == wire::kVfoBLetters ? "B" : "A";
    AskOnPromptLine(p, 2, "ENTER VFO:" + vfo + " FREQUENCY (use one decimal pt) :");
    const UnitCount u = countUnits(ReadFrequencyText(p));
    if (!u.usable || u.digits.size() != 7) {
        p.st.pendingCommand.clear();
        return;
    }
    // Eleven digits in hertz: 1 kHz units on the high band, 100 Hz units on the low band.
    p.st.pendingCommand = letters + (u.high ? "0" + u.digits + "000" : "00" + u.digits + "00") + ";";
}

void MemoryFrequencyPrompt(Program& p, const std::string& label, std::string& frequencyField,
                           std::string& modeDigit) {
    p.clearPromptLine();
    p.con.locate(kPromptRow, 2);
    p.con.color(kPromptFg, kPromptBg);
    p.con.print(label + " ENTER FREQUENCY (use one decimal pt) :");
    p.con.beep();
    const UnitCount u = countUnits(ReadFrequencyText(p));

    // The 8-digit field: 1200 MHz band values in 1 kHz units with a "0" behind, the others in
    // 100 Hz units behind a "0" with their last digit dropped.
    std::string t = u.usable ? u.digits : "";
    if (t.compare(0, 2, "12") == 0) t += "0";
    std::string field;
    if (t.size() == 8) {
        field = t;
    } else if (t.size() == 7) {
        field = "0" + t.substr(0, 6) + "0";
    }

    p.clearPromptLine();
    AskOnPromptLine(p, 2, "MODE:  (1) FM   (2) USB   (3) LSB   (4) CW   (5) CW-N  ?");
    modeDigit = RadioModeDigit(WaitForKeyIn(p, '1', '5', Discard::OnceFirst));
    // Without a usable typed value the radio's own frequency of this moment is kept.
    frequencyField = field.empty() ? p.st.status.frequencyField : field;
}

}  // namespace rp
