// The program as it runs: the step boundary of core/program.h with the parts it serves wired
// in, the start-up with the port question, the main loop and the key dispatcher.
#pragma once

#include <string>

#include "core/program.h"

namespace rp {

// The program with the receive handler and the clients' notices served at its step boundary.
// It works on any console and link of the Platform: a console that draws nothing runs the
// same loop unattended.
class StationProgram : public Program {
public:
    explicit StationProgram(Platform& platform) : Program(platform) {}

    // Runs until the operator quits; returns the exit status.
    int run();

protected:
    void onSerialReceive() override;
    void showNotice() override;
    void takeDownNotice() override;
    // Whether the radio answers (the notice, the probe), and what is told outside the screen.
    void onStep() override;
    int msUntilStep() const override;

private:
    // Someone waits on the radio: the clients, or (headless) the log and whoever reads it.
    bool radioWanted() const;
    int eventsDue_ = -1;  // when the events want the next step boundary
};

[[noreturn]] void RunStartup(Program& p);
std::string ShowStartupScreen(Program& p);
void ArmReceiveEvent(Program& p);
// Steps 13 and 14 of the start-up, also the point where a broken information reply resumes:
// arms the receive event and runs the main loop, for good.
[[noreturn]] void RunFromArmReceiveEvent(Program& p);
[[noreturn]] void RunMainLoop(Program& p);

// Waits for one key and leaves the command for the radio in p.st.pendingCommand.
void DispatchKey(Program& p);

}  // namespace rp
