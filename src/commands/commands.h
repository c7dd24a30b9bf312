// The key dispatcher and the dialogs and commands it runs.
#pragma once

#include <string>

#include "core/program.h"

namespace rp {

// Waits for one key and leaves the command for the radio in p.st.pendingCommand.
void DispatchKey(Program& p);
void LoadToneTable(Program& p);
// The frequency-and-mode prompt of the memory channels: the 8-digit frequency field and the
// radio's mode digit.
void MemoryFrequencyPrompt(Program& p, const std::string& label, std::string& frequencyField,
                           std::string& modeDigit);
void IdentifyModel(Program& p, const std::string& reply);

}  // namespace rp
