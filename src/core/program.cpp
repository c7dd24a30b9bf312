#include "core/program.h"

#include <chrono>

#include "core/startup.h"
#include "core/station_events.h"
#include "core/wire.h"
#include "display/display.h"

namespace rp {

Program::Program(Platform& p) : platform(p), con(p.console), link(p.link) {}

namespace {

using Clock = std::chrono::steady_clock;

// Someone waits on the radio: the clients, or (headless) the log and whoever reads it.
bool radioWanted(const Platform& p) {
    return p.headless || (p.rigctld && p.rigctld->clientCount() > 0);
}

}  // namespace

void Program::write(const std::string& text) {
    link.write(text);
    if (text.empty()) return;
    st.silence.wrote(text, Clock::now());
    if (platform.events) platform.events->wrote(text);
}

void Program::heardReply() {
    st.silence.heard(Clock::now());
    if (!st.heard) {
        st.heard = true;
        if (platform.events) platform.events->radioAnswering();
    }
}

void Program::linkUp() { st.silence.start(Clock::now()); }

std::chrono::microseconds Program::prepareWait(std::chrono::microseconds limit) {
    watchFds_.clear();
    if (st.eventArmed && !st.eventHeld && link.isOpen() && link.pollFd() >= 0) {
        watchFds_.push_back(link.pollFd());
    }
    auto atMost = [&](int due) {
        if (due < 0) return;
        const std::chrono::microseconds dueIn = std::chrono::milliseconds(due);
        if (limit < std::chrono::microseconds::zero() || dueIn < limit) limit = dueIn;
    };
    const auto now = Clock::now();
    if (RigctldServer* server = platform.rigctld) {
        server->watch(watchFds_);
        atMost(server->msUntilDue());
    }
    if (platform.watchSilence && st.eventArmed && link.isOpen()) {
        atMost(st.silence.msUntilDue(now, radioWanted(platform)));
    }
    if (platform.events) atMost(stepDue_);
    return limit;
}

void Program::watchSilence(Clock::time_point now) {
    if (!platform.watchSilence || !st.eventArmed || !link.isOpen()) return;
    switch (st.silence.check(now)) {
        case SilenceWatch::Change::Silent: {
            std::string date, time;
            platform.clock.now(date, time);
            st.notice = time + "  THE RADIO DOES NOT ANSWER";
            st.noticeBeeped = false;
            st.noticeSilence = true;
            if (platform.events) platform.events->radioSilent(SilenceWatch::kAnswerWithin);
            break;
        }
        case SilenceWatch::Change::Answering:
            if (st.noticeSilence) WithdrawNotice(*this);
            if (platform.events) platform.events->radioAnswering();
            // The panel and the clients are brought up to date; a radio that was switched off
            // has forgotten the auto-information it was told at start-up.
            send(wire::kAutoInfo + wire::kInfoRequest);
            break;
        case SilenceWatch::Change::None:
            break;
    }
    if (st.silence.probeDue(now, radioWanted(platform))) send(wire::kInfoRequest);
}

void Program::serveClients() {
    const auto now = Clock::now();
    watchSilence(now);
    RigctldServer* server = platform.rigctld;
    if (server) {
        const std::string& coming = st.status.replyInProgress;
        const rigctl::RadioView view{st.eventArmed && link.isOpen(), st.status.lastInfoReply,
                                     st.status.lastMeterReply,   st.tally.info,
                                     st.tally.meter,             st.tally.busy,
                                     st.tally.busyDigit,         coming.compare(0, 2, "IF") == 0,
                                     st.silence.silent()};
        server->serve(view, [this](const std::string& text) { write(text); });
        if (const auto why = server->takeUnkeyed(); why != rigctl::TransmitGuard::Unkey::None) {
            std::string date, time;
            platform.clock.now(date, time);
            st.notice = time + "  " + rigctl::UnkeyNotice(why, server->txTimeout());
            st.noticeBeeped = false;
            st.noticeSilence = false;
            if (platform.events) platform.events->unkeyed(why, server->txTimeout());
        }
    }
    // The clients' comings and goings are taken every time, told or not, so none pile up.
    const std::vector<ClientEvent> clientEvents = server ? server->takeEvents() : std::vector<ClientEvent>{};
    if (StationEvents* events = platform.events) {
        for (const ClientEvent& e : clientEvents) events->client(e);
        const RadioCondition radio = !st.eventArmed || !link.isOpen() ? RadioCondition::NoPort
                                     : st.silence.silent()           ? RadioCondition::Silent
                                     : st.heard                      ? RadioCondition::Answering
                                                                     : RadioCondition::Waiting;
        stepDue_ = events->step(radio, server ? server->clientCount() : 0, now);
    }
}

void Program::serve() {
    serveClients();
    if (!st.eventArmed || st.eventHeld || !link.isOpen()) return;
    if (link.waiting() < 1) return;
    // The event is held while its handler runs, pauses included; so is the cursor shown, so
    // that it stays where a prompt's typing goes while the panel is repainted.
    struct Hold {
        ProgramState& s;
        Console& con;
        Hold(ProgramState& st, Console& c) : s(st), con(c) {
            s.eventHeld = true;
            con.holdCursor(true);
        }
        ~Hold() {
            con.holdCursor(false);
            s.eventHeld = false;
        }
    } hold(st, con);
    OnSerialReceive(*this);
}

void Program::pause(int steps) {
    if (platform.onPause) platform.onPause(steps);
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::microseconds(
                                             static_cast<long long>(steps) * platform.stepMicros);
    for (;;) {
        serve();
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return;
        con.flush();
        const auto limit = prepareWait(std::chrono::ceil<std::chrono::microseconds>(left));
        con.waitForInput(watchFds_, limit, false);
    }
}

std::string Program::waitKey(bool forCommand) {
    for (;;) {
        serve();
        std::string key = con.inkey();
        if (!key.empty()) {
            if (forCommand) TakeDownNotice(*this);
            return key;
        }
        if (forCommand) ShowNotice(*this);
        con.flush();
        const auto limit = prepareWait(kNoTimeLimit);
        con.waitForInput(watchFds_, limit, true);
    }
}

std::string Program::waitKeyFor(std::chrono::microseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        serve();
        std::string key = con.inkey();
        const auto left = deadline - Clock::now();
        if (!key.empty() || left <= Clock::duration::zero()) return key;
        con.flush();
        con.waitForInput(watchFds_, prepareWait(std::chrono::ceil<std::chrono::microseconds>(left)), true);
    }
}

void Program::beepTwice() {
    // 2000 counting steps: 200 ms.
    constexpr int kBetweenBeeps = 2000;
    con.flush();
    con.beep();
    pause(kBetweenBeeps);
    con.beep();
}

void Program::discardTypeAhead() {
    while (!con.inkey().empty()) {
    }
}

std::string Program::readLine(size_t max) {
    const TypingCursor cursor(con);
    std::string line;
    for (;;) {
        std::string key = waitKey();
        const unsigned char c = static_cast<unsigned char>(key[0]);
        if (key.size() != 1) continue;  // extended keys take no part in a typed line
        if (c == '\r' || c == '\n') return line;
        if (c == 8 || c == 127) {
            if (!line.empty()) {
                line.pop_back();
                if (con.col() > 1 && !con.screen().pending()) {
                    con.locate(con.row(), con.col() - 1);
                    con.print(" ");
                    con.locate(con.row(), con.col() - 1);
                } else if (con.screen().pending()) {
                    con.locate(con.row(), kCols);
                    con.print(" ");
                    con.locate(con.row(), kCols);
                }
            }
            continue;
        }
        if (c < 32 || line.size() >= max) continue;
        line.push_back(static_cast<char>(c));
        if (!con.screen().pending()) con.print(key);
    }
}

void Program::clearPromptLine() {
    con.locate(13, 1);
    con.color(3, 3);
    con.print(kBlankLine);
}

int Program::run() {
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

}  // namespace rp
