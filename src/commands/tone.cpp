// The CTCSS tone: the program's copy of the tone table, stepping the radio's tone number and
// typing one at the tone prompt.
#include "commands/commands.h"
#include "commands/prompt_line.h"
#include "core/wire.h"

namespace rp {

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
