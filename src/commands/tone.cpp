// The CTCSS tone: the table of tone frequencies, stepping the radio's tone number and typing
// one at the tone prompt.
#include "commands/commands.h"
#include "commands/prompt_line.h"
#include "core/wire.h"

namespace rp {

const ToneFrequencyTable& ToneFrequencies() {
    static const ToneFrequencyTable kTones = {
        0.0,                                                                 // no tone
        67.0,  71.9,  74.4,  77.0,  79.7,  82.5,  85.4,  88.5,  91.5,  94.8,  // 01-10
        97.4,  100.0, 103.5, 107.2, 110.9, 114.8, 118.8, 123.0, 127.3, 131.8,
        136.5, 141.3, 146.2, 151.4, 156.7, 162.2, 167.9, 173.8, 179.9, 186.2,
        192.8, 203.5, 210.7, 218.1, 225.7, 233.6, 241.8, 250.3};             // 31-38
    return kTones;
}

void LoadToneTable(Program& p) { p.st.toneTable = ToneFrequencies(); }

void StepToneNumber(Program& p, ToneDirection direction) {
    // Tones 01-38, wrapping at both ends; no tone reported counts as 0.
    long t = numericValue(p.st.status.toneNumber);
    if (direction == ToneDirection::Up) {
        if (t > 37) t = 0;
        ++t;
    } else {
        if (t < 2) t = 39;
        --t;
    }
    const std::string digits = std::to_string(t % 100);
    const std::string two = t < 10 ? "0" + digits : digits;
    p.st.pendingCommand = wire::toneStep(two) + wire::kInfoRequestSmall;
}

void SelectToneNumber(Program& p) {
    const PromptLineOwner owner(p);
    constexpr int kEchoCol = 64;  // right behind the question
    AskOnPromptLine(p, 1, "CTCSS TONE SELECT (Any 2 digit number between 01-37 + <cr> ) : ");
    std::string digits;
    {
        const TypingCursor cursor(p.con);
        for (;;) {
            const char c = p.waitKey()[0];
            if (c == '\r') break;
            if (c < '0' || c > '9') continue;
            // However many are typed, all go out; the echo stops at the end of the row.
            EchoOnPromptLine(p, kEchoCol + static_cast<int>(digits.size()), c);
            digits.push_back(c);
        }
    }
    p.st.pendingCommand = wire::toneSelect(digits);
    p.clearPromptLine();
}

}  // namespace rp
