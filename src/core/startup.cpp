#include "core/startup.h"

#include <chrono>
#include <utility>

#include "commands/commands.h"
#include "core/station_events.h"
#include "core/wire.h"
#include "display/display.h"
#include "logbook/logbook.h"

namespace rp {

namespace {

const std::string kProbeOptions1 = "com1:4800,n,8,2,ds";
const std::string kProbeOptions2 = "com2:4800,n,8,2,ds";
const std::string kWorkOptions1 = "com1:4800,n,8,2,ds,cs,pe";
const std::string kWorkOptions2 = "com2:4800,n,8,2,ds,cs,pe";

// The device of the port key; empty for "3" and "4".
std::string portPath(Program& p) {
    if (p.st.portKey == "1") return p.platform.com1;
    if (p.st.portKey == "2") return p.platform.com2;
    return "";
}

void openPort(Program& p, bool working) {
    if (p.st.portKey == "1") {
        p.link.open(p.platform.com1, working ? kWorkOptions1 : kProbeOptions1);
    } else if (p.st.portKey == "2") {
        p.link.open(p.platform.com2, working ? kWorkOptions2 : kProbeOptions2);
    }
}

// The port error screen tries the port again this often.
constexpr auto kReopenEvery = std::chrono::seconds(1);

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
    p.linkUp();
    if (p.platform.events && p.link.isOpen()) p.platform.events->portOpen(portPath(p));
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

void ShowPortError(Program& p, const std::string& reason) {
    const bool wasWorking = p.st.eventArmed;
    p.link.close();
    p.st.eventArmed = false;
    if (p.platform.events) p.platform.events->portFailed(reason, wasWorking);
    p.con.clear();
    p.con.color(15, 0);
    p.at(12, 3, 15, 0, " An I/O ERROR was detected in trying to initialize the Comport you selected.");
    p.con.locate(14, 11);
    p.con.printLine(" Choose alternate Comport and/or check wiring from IF-232C. ");
    p.con.locate(16, 23);
    p.con.printLine(" Press C to continue or Q to quit. ");
    if (!reason.empty()) {
        // The system's own words for what went wrong, on a row of their own.
        std::string why = " " + reason + " ";
        if (why.size() > 76) why.resize(76);
        p.at(19, 3, 7, 0, why);
    }
    // With --reconnect (always when headless) the same device is opened again every second;
    // once it opens, the program starts over on it as "C" does, without the port question.
    const std::string path = p.platform.reconnect || p.platform.headless ? portPath(p) : "";
    for (;;) {
        std::string key = path.empty() ? p.waitKey() : p.waitKeyFor(kReopenEvery);
        if (key == "q" || key == "Q") {
            p.con.color(7, 0);
            p.con.clear();
            throw QuitRequested{};
        }
        if (key == "c" || key == "C") throw RestartRequested{};
        if (path.empty() || !key.empty()) continue;
        try {
            openPort(p, false);
            p.link.close();
        } catch (PortFailure& again) {
            if (p.platform.events) p.platform.events->portFailed(again.reason, false);
            continue;
        }
        p.restartOnPort = p.st.portKey;
        throw RestartRequested{};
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

void OnSerialReceive(Program& p) {
    const int n = p.link.waiting();
    if (n < 1) return;
    const std::string chunk = p.link.read(n);
    // Several characters usually arrive in one read: every ";" in them ends a reply, so the
    // read is cut there and the ";" goes to the intake alone. A read that holds several whole
    // replies means the radio (or noise on the line) is ahead of the program: each reply is
    // filed, but only the last one, and a model identification, gets a completion pass of its
    // own; every pass repaints from the last information reply anyway. So a read costs one
    // pass, not one per ";", and the display catches up instead of falling ever further behind.
    const size_t lastSemi = chunk.rfind(';');
    std::string& reply = p.st.status.replyInProgress;
    size_t start = 0;
    for (;;) {
        const size_t semi = chunk.find(';', start);
        if (semi == std::string::npos) {
            if (start < chunk.size()) AcceptChunk(p, chunk.substr(start));
            return;
        }
        if (semi > start) AcceptChunk(p, chunk.substr(start, semi - start));
        p.st.tally.ended(reply);
        p.heardReply();
        if (semi == lastSemi || reply.compare(0, 2, "ID") == 0) {
            AcceptChunk(p, ";");
        } else {
            reply.clear();
        }
        start = semi + 1;
    }
}

}  // namespace rp
