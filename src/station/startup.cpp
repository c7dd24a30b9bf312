// Start-up, the port question and the main loop.
#include "station/station.h"

#include "commands/commands.h"
#include "core/wire.h"
#include "display/display.h"

namespace rp {

namespace {

const std::string kProbeOptions1 = "com1:4800,n,8,2,ds";
const std::string kProbeOptions2 = "com2:4800,n,8,2,ds";
const std::string kWorkOptions1 = "com1:4800,n,8,2,ds,cs,pe";
const std::string kWorkOptions2 = "com2:4800,n,8,2,ds,cs,pe";

void openPort(Program& p, bool working) {
    if (p.st.portKey == "1") {
        p.link.open(p.platform.com1, working ? kWorkOptions1 : kProbeOptions1);
    } else if (p.st.portKey == "2") {
        p.link.open(p.platform.com2, working ? kWorkOptions2 : kProbeOptions2);
    }
}

// Steps 3 to 12: probe the port, draw the status display, open the link for good and greet
// the radio.
void prepareRadio(Program& p) {
    ProgramState& st = p.st;
    st.trap = Trap::Port;
    openPort(p, false);
    // The probe: 256 empty reads, a short pause that also proves the port open.
    for (int i = 0; i < 256; ++i) {
        p.link.read(0);
        p.pause(1);
    }
    p.link.close();

    p.con.clear();
    st.toggleFlag = 1;
    st.blankLine = kBlankLine;
    DrawRadioPanel(p);
    ShowHelpPage1(p);
    LoadToneTable(p);

    openPort(p, true);
    for (const char* c : wire::kAutoInfoChars) p.send(c);
    p.send(wire::kStartFunction);
    p.send(wire::kInfoRequestSmall);
    p.send(wire::kToneQuery);
    p.send(wire::kVfoA);
}

}  // namespace

void RunStartup(Program& p) {
    // Step 1: back to the launch state. The colours are set before clearing, so the start-up
    // screen is black also after a restart from a coloured screen.
    p.link.close();
    p.st = ProgramState{};
    p.con.color(7, 0);
    p.con.clear();

    // Step 2, the port question: the one step that needs an operator before the panel is
    // drawn. A station run without one gives its device here instead.
    p.st.portKey = ShowStartupScreen(p);
    try {
        prepareRadio(p);
    } catch (PortFailure& failure) {
        ShowPortError(p, failure.reason);
    }
    RunFromArmReceiveEvent(p);
}

void RunFromArmReceiveEvent(Program& p) {
    try {
        for (;;) {
            try {
                ArmReceiveEvent(p);
                RunMainLoop(p);
            } catch (LinkRecovery&) {
                // A broken information reply: forget the reply in progress, ask the radio
                // again, and go on with a fresh pass of the main loop.
                p.st.status.replyInProgress.clear();
                p.send(wire::kInfoRequestSmall);
            }
        }
    } catch (PortFailure& failure) {
        ShowPortError(p, failure.reason);
    }
}

std::string ShowStartupScreen(Program& p) {
    p.at(6, 27, 11, 0, " RIGPILOT ");
    p.con.color(15, 0);
    p.at(8, 26, 7 + 16, 0, std::string(30, '\xc4'));
    p.at(13, 3, 7, 0, " This program is intended for entertainment purposes only. The user of this ");
    p.con.locate(14, 3);
    p.con.printLine(" program assumes all risk for any consequential loss or damage.");
    p.con.color(11, 0);
    p.at(16, 3, 11, 0, " The TS-790A can often take over one second to issue a reply to a command");
    p.at(17, 3, 11, 0, " so please be patient. This program can only be enjoyed to its fullest");
    p.at(18, 3, 11, 0, " if you read and understand both the TS-790A Instruction Manual and");
    p.at(19, 3, 11, 0, " External Control Instruction Manual.");
    p.at(23, 3, 14, 0, " Which Comport is your IF-232C connected to ?  ");
    p.con.print("Comport (");
    p.con.color(15 + 16, 0);
    p.con.print("1");
    p.con.color(14, 0);
    p.con.print(")  ");
    p.con.print(" Comport (");
    p.con.color(12 + 16, 0);
    p.con.print("2");
    p.con.color(14, 0);
    p.con.print(") ");
    for (;;) {
        std::string key = p.waitKey();
        if (key == "1" || key == "2" || key == "3" || key == "4") return key;
    }
}

void ArmReceiveEvent(Program& p) { p.st.eventArmed = true; }

void RunMainLoop(Program& p) {
    for (;;) {
        try {
            DispatchKey(p);
        } catch (FileError& e) {
            // Under the program-wide trap a failure nobody else handled skips the step.
            if (p.st.trap == Trap::Port) throw PortFailure{e.reason};
            continue;
        }
        const std::string& cmd = p.st.pendingCommand;
        if (cmd == "Q" || cmd == "q") {
            p.link.close();
            p.st.eventArmed = false;
            p.con.color(7, 0);
            p.con.locate(1, 1);
            p.con.clear();
            throw QuitRequested{};
        }
        p.send(cmd);
    }
}

int StationProgram::run() {
    for (;;) {
        try {
            st = ProgramState{};
            RunStartup(*this);
        } catch (RestartRequested&) {
            continue;
        } catch (QuitRequested&) {
            return 0;
        }
    }
}

void StationProgram::onSerialReceive() { OnSerialReceive(*this); }
void StationProgram::showNotice() { ShowNotice(*this); }
void StationProgram::takeDownNotice() { TakeDownNotice(*this); }

}  // namespace rp
