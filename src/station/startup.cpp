// Start-up, the port question and the main loop.
#include "station/station.h"

#include <chrono>
#include <utility>

#include "commands/commands.h"
#include "core/wire.h"
#include "display/display.h"

namespace rp {

namespace {

using Clock = std::chrono::steady_clock;

// Steps 3 to 12: probe the port, draw the status display, open the link for good and greet
// the radio.
void prepareRadio(Program& p) {
    ProgramState& st = p.st;
    st.trap = Trap::Port;
    p.openPort(false);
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

    p.openPort(true);
    p.linkUp();
    if (p.platform.events && p.link.isOpen()) p.platform.events->portOpen(p.portPath());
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
    // The port error screen found the port again: the same answer, with nobody asked. The
    // headless mode has its radio on COM1.
    if (!p.restartOnPort.empty()) return std::exchange(p.restartOnPort, "");
    if (p.platform.headless) return "1";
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

bool StationProgram::radioWanted() const {
    return platform.headless || (platform.clients && platform.clients->connected() > 0);
}

int StationProgram::msUntilStep() const {
    int ms = eventsDue_;
    if (platform.watchSilence && st.eventArmed && link.isOpen()) {
        const int due = st.silence.msUntilDue(Clock::now(), radioWanted());
        if (due >= 0 && (ms < 0 || due < ms)) ms = due;
    }
    return ms;
}

void StationProgram::onStep() {
    const auto now = Clock::now();
    const bool up = st.eventArmed && link.isOpen();
    if (platform.watchSilence && up) {
        switch (st.silence.check(now)) {
            case SilenceWatch::Change::Silent: {
                postNotice("THE RADIO DOES NOT ANSWER", Notice::RadioSilent);
                if (platform.events) platform.events->radioSilent(SilenceWatch::kAnswerWithin);
                break;
            }
            case SilenceWatch::Change::Answering:
                if (st.noticeSilence) WithdrawNotice(*this);
                if (platform.events) platform.events->radioAnswering();
                // The panel and the clients are brought up to date; a radio that was switched
                // off has forgotten the auto-information it was told at start-up.
                send(wire::kAutoInfo + wire::kInfoRequest);
                break;
            case SilenceWatch::Change::None:
                break;
        }
        if (st.silence.probeDue(now, radioWanted())) send(wire::kInfoRequest);
    }
    if (StationEvents* events = platform.events) {
        const RadioCondition radio = !up                   ? RadioCondition::NoPort
                                     : st.silence.silent() ? RadioCondition::Silent
                                     : st.heard            ? RadioCondition::Answering
                                                           : RadioCondition::Waiting;
        eventsDue_ = events->step(radio, platform.clients ? platform.clients->connected() : 0, now);
    }
}

}  // namespace rp
