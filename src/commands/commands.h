// The dialogs and commands the key dispatcher runs.
#pragma once

#include <string>

#include "core/program.h"
#include "core/tones.h"

namespace rp {

void LoadToneTable(Program& p);
// The frequency-and-mode prompt of the memory channels: the 8-digit frequency field and the
// radio's mode digit. The mode question stays on the prompt line; the caller blanks it.
void MemoryFrequencyPrompt(Program& p, const std::string& label, std::string& frequencyField,
                           std::string& modeDigit);

// Frequency entry. ReadFrequencyText takes up to 8 characters of ".", "/" and digits, echoed
// from row 13 column 47, ended by Enter or by the eighth character.
std::string ReadFrequencyText(Program& p);
// Called with "FA" or "FB" in the pending command; leaves the frequency command or nothing.
void EnterVfoFrequency(Program& p);

// The choices of the prompt line; each leaves its command in the pending command.
void ChooseMode(Program& p);
void ChooseFunction(Program& p);
void ChooseMemoryChannel(Program& p);
void ChooseOffset(Program& p);

// Called with an on/off prefix ("sp", "st", ...) in the pending command; completes the command
// with the shared toggle digit and marks the change on the status display.
void RunToggle(Program& p);

// Called with "tn" in the pending command: the radio's tone number one up ("N") or down ("n").
enum class ToneDirection { Up, Down };
void StepToneNumber(Program& p, ToneDirection direction);
// The tone prompt: a typed tone number, sent as "CN" + digits + ";" and a carriage return.
void SelectToneNumber(Program& p);

}  // namespace rp
