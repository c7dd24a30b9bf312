// The program in its main loop, with the radio's last information reply set by the test.
#pragma once

#include "core/radio_status.h"
#include "fixture.h"

namespace rp::test {

// The default information reply (VFO A on 144.390.0 MHz) with the radio in memory mode.
inline Info memoryMode() {
    Info i;
    i.function = "2";
    return i;
}

class KeysTest : public ProgramTest {
protected:
    void SetUp() override { startOnCom1(); }

    // The radio as its last information reply reports it (the fields the completion pass
    // derives from it included).
    void radioReports(const Info& info) {
        prog->st.status.lastInfoReply = info.text();
        deriveAllFields(prog->st.status);
    }

    // A program launched afresh, in its main loop, with nothing from the radio yet.
    void relaunch() {
        prog = std::make_unique<StationProgram>(platform);
        startOnCom1();
    }

    // Keys the test typed that nothing read (a placeholder screen, a refused case) are
    // dropped, so that the next case starts clean.
    void dropUnreadKeys() {
        while (!con.scriptDone()) con.inkey();
    }
};

}  // namespace rp::test
