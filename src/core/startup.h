// Start-up, the port question, the main loop and the receive handler.
#pragma once

#include <string>

#include "core/program.h"

namespace rp {

[[noreturn]] void RunStartup(Program& p);
std::string ShowStartupScreen(Program& p);
[[noreturn]] void ShowPortError(Program& p, const std::string& reason);
void ArmReceiveEvent(Program& p);
// Steps 13 and 14 of the start-up, also the point where a broken information reply resumes:
// arms the receive event and runs the main loop, for good.
[[noreturn]] void RunFromArmReceiveEvent(Program& p);
[[noreturn]] void RunMainLoop(Program& p);
void OnSerialReceive(Program& p);

}  // namespace rp
