/*
 * Drives the program for the tests: one dispatcher call, or the main loop run until an exception,
 * returned as a word, ends it.
 */
#include "fixture.h"

#include "commands/commands.h"
#include "station/station.h"

namespace rp::test {

std::string ProgramTest::dispatch() {
    DispatchKey(*prog);
    return prog->st.pendingCommand;
}

std::string ProgramTest::resume() {
    try {
        RunFromArmReceiveEvent(*prog);
    } catch (ScriptEnded&) {
        return "script";
    } catch (QuitRequested&) {
        return "quit";
    } catch (RestartRequested&) {
        return "restart";
    }
}

}  // namespace rp::test
