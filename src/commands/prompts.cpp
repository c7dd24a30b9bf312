// The one-key choices on the prompt line: mode (F4), function (F1), memory channel (F3) and
// repeater offset (O). Each leaves its command in the pending command.
#include "commands/commands.h"
#include "commands/prompt_line.h"
#include "core/wire.h"

namespace rp {

void ChooseMode(Program& p) {
    const PromptLineOwner owner(p);
    AskOnPromptLine(p, 2, "MODE:  (1) FM    (2) USB    (3) LSB    (4) CW    (5) CW.N   ?");
    const char key = WaitForKeyIn(p, '1', '5', Discard::Never);
    p.st.pendingCommand = wire::mode(RadioModeDigit(key));
    p.clearPromptLine();
}

void ChooseFunction(Program& p) {
    const PromptLineOwner owner(p);
    const RadioStatus& s = p.st.status;
    AskOnPromptLine(p, 2, "FUNCTION:  (1) VFO-A    (2) VFO-B    (3) MEMORY   ?");
    const char key = WaitForKeyIn(p, '1', '3', Discard::Never);
    p.clearPromptLine();
    std::string& cmd = p.st.pendingCommand;
    switch (key) {
        case '1': cmd = wire::kVfoA; break;
        case '2': cmd = wire::kVfoB; break;
        default: cmd = wire::memoryFunction(s.splitFlag, s.memoryChannel); break;
    }
    cmd += wire::kInfoRequestSmall;
    // Blanks right of the VFO A, VFO B and memory lines of the display.
    for (int row = 4; row <= 6; ++row) p.at(row, 59, 0, 0, " ");
}

void ChooseMemoryChannel(Program& p) {
    const PromptLineOwner owner(p);
    constexpr int kEchoCol = 37;  // right behind the question
    AskOnPromptLine(p, 2, "MEMORY CHANNEL (Enter 2 Digits) ? :");
    // The function in use, to go back to after the channel has been selected.
    const std::string& function = p.st.status.functionDigit;
    if (function == "0" || function == "1" || function == "2") {
        p.st.rememberedFunctionDigit = function;
    }
    std::string channel;
    const TypingCursor cursor(p.con);
    for (int i = 0; i < 2; ++i) {
        channel.push_back(WaitForKeyIn(p, '0', '9', Discard::Never));
        EchoOnPromptLine(p, kEchoCol + i, channel.back());
    }
    p.st.pendingCommand = wire::memoryChannel(channel) + wire::kMemoryMode +
                          wire::kInfoRequestSmall + wire::function(p.st.rememberedFunctionDigit);
    p.clearPromptLine();
}

void ChooseOffset(Program& p) {
    const PromptLineOwner owner(p);
    p.clearPromptLine();
    AskOnPromptLine(p, 2, "OFFSET:  (1) Simplex   (2) + Offset   (3) - Offset   ?");
    const char key = WaitForKeyIn(p, '1', '3', Discard::BeforeEveryKey);
    p.st.pendingCommand = wire::offset(std::string(1, static_cast<char>(key - 1)));
    p.clearPromptLine();
}

}  // namespace rp
