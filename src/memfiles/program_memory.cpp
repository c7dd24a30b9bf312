// The P key: writes the active VFO, or a keyed-in frequency, into the radio's current memory
// channel.
#include "commands/commands.h"
#include "commands/prompt_line.h"
#include "core/wire.h"
#include "memfiles/memfiles.h"

namespace rp {

void ProgramMemory(Program& p) {
    const PromptLineOwner owner(p);
    const RadioStatus& s = p.st.status;
    std::string key;
    for (;;) {
        AskOnPromptLine(p, 2, "(D)UMP ACTIVE VFO OR (K)EYED IN FREQ. TO MEMORY ?");
        key = p.waitKey();
        if (key == "D" || key == "d" || key == "K" || key == "k") break;
    }
    std::string split, field, mode, toneChoice;
    if (key == "D" || key == "d") {
        p.clearPromptLine();
        AskOnPromptLine(p, 2, " Store PL Tone  (Y)es  (N)o  ?");
        for (;;) {
            key = p.waitKey();
            if (key == "Y" || key == "y") toneChoice = "1";
            if (key == "N" || key == "n") toneChoice = "0";
            if (!toneChoice.empty()) break;
        }
        split = s.splitFlag;
        field = s.frequencyField;
        mode = s.modeDigit;
    } else {
        split = "0";
        MemoryFrequencyPrompt(p, LastSlotChannel(p.st), field, mode);
        toneChoice = "0";
    }
    // The radio's channel, tone number and offset are read when the command is built, after
    // the dialog.
    const std::string write = wire::memoryWrite(split, s.memoryChannel, "0" + field + "00", mode, "0",
                                                toneChoice, s.toneNumber, s.offsetDigit);
    p.clearPromptLine();
    if (split == "0") {
        p.st.pendingCommand =
            wire::clearingWrite(split, s.memoryChannel, mode, toneChoice, s.toneNumber) +
            wire::kMemoryMode + write;
    } else {
        p.st.pendingCommand = write;
    }
}

}  // namespace rp
