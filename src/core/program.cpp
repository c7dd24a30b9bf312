/*
 * Runs the program as a chain of step boundaries: each wait first serves the network clients and
 * the radio's receive handler, then flushes the screen and sleeps until input or the nearest
 * deadline. The pauses and key waits share this pattern through serve and prepareWait, so the
 * radio is still heard while a dialog waits for typing. The handler may pause and so re-enter
 * serve; the eventHeld flag keeps it from starting inside itself. Traffic passes through write and
 * heardReply, which feed the silence tracking and the event listener.
 */
#include "core/program.h"

#include <chrono>

namespace rp {

namespace {

using Clock = std::chrono::steady_clock;

const std::string kProbeOptions1 = "com1:4800,n,8,2,ds";
const std::string kProbeOptions2 = "com2:4800,n,8,2,ds";
const std::string kWorkOptions1 = "com1:4800,n,8,2,ds,cs,pe";
const std::string kWorkOptions2 = "com2:4800,n,8,2,ds,cs,pe";

}  // namespace

Program::Program(Platform& p) : platform(p), con(p.console), link(p.link) {}

std::string Program::portPath() const {
    if (st.portKey == "1") return platform.com1;
    if (st.portKey == "2") return platform.com2;
    return "";
}

// With a port key other than "1" or "2" no open is attempted and the link stays as it was.
void Program::openPort(bool working) {
    if (st.portKey == "1") {
        link.open(platform.com1, working ? kWorkOptions1 : kProbeOptions1);
    } else if (st.portKey == "2") {
        link.open(platform.com2, working ? kWorkOptions2 : kProbeOptions2);
    }
}

void Program::write(const std::string& text) {
    link.write(text);
    // An empty write asks nothing of the radio, so it must not count in the silence tracking or
    // reach the listener.
    if (text.empty()) return;
    st.silence.wrote(text, Clock::now());
    if (platform.events) platform.events->wrote(text);
}

void Program::heardReply(const std::string& reply) {
    st.silence.heard(reply, Clock::now());
    if (!st.heard) {
        st.heard = true;
        if (platform.events) platform.events->radioAnswering();
    }
}

void Program::linkUp() { st.silence.start(Clock::now()); }

void Program::postNotice(const std::string& text, Notice kind) {
    if (kind == Notice::AsWritten) {
        st.notice = text;
    } else {
        std::string date, time;
        platform.clock.now(date, time);
        st.notice = time + "  " + text;
    }
    st.noticeBeeped = false;
    st.noticeSilence = kind == Notice::RadioSilent;
}

// A negative limit means none, so the first due time replaces it; otherwise the shortest wins.
// With 500 ms left, clients due in 200 ms and a step due in 300 ms, the result is 200 ms.
std::chrono::microseconds Program::prepareWait(std::chrono::microseconds limit) {
    watchFds_.clear();
    // The link is watched only when serve would run the handler. Otherwise unread bytes could end
    // each wait at once and turn the loop into a spin.
    if (st.eventArmed && !st.eventHeld && link.isOpen() && link.pollFd() >= 0) {
        watchFds_.push_back(link.pollFd());
    }
    auto atMost = [&](int due) {
        if (due < 0) return;
        const std::chrono::microseconds dueIn = std::chrono::milliseconds(due);
        if (limit < std::chrono::microseconds::zero() || dueIn < limit) limit = dueIn;
    };
    if (ClientService* server = platform.clients) {
        server->watch(watchFds_);
        atMost(server->msUntilDue());
    }
    atMost(msUntilStep());
    return limit;
}

void Program::serve() {
    onStep();
    // The clients are served at every step boundary, the receive handler's pauses included.
    if (platform.clients) platform.clients->serve(*this);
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
        // Releasing in the destructor also covers an exception leaving the handler.
        ~Hold() {
            con.holdCursor(false);
            s.eventHeld = false;
        }
    } hold(st, con);
    onSerialReceive();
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
        // Rounded up, so a remainder below one microsecond does not become a zero wait. Time spent
        // in serve counts toward the pause.
        const auto limit = prepareWait(std::chrono::ceil<std::chrono::microseconds>(left));
        con.waitForInput(watchFds_, limit, false);
    }
}

std::string Program::waitKey(bool forCommand) {
    for (;;) {
        serve();
        std::string key = con.inkey();
        if (!key.empty()) {
            if (forCommand) takeDownNotice();
            return key;
        }
        if (forCommand) showNotice();
        con.flush();
        const auto limit = prepareWait(kNoTimeLimit);
        con.waitForInput(watchFds_, limit, true);
    }
}

// Gives an empty string when time runs out. The key is read before the clock is checked, so one
// already waiting at the deadline is still returned.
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
                // After a character in the last column the wrap is pending and the cursor has not
                // moved on, so the one to erase is under it, not to its left.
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

// Leaves the colours at cyan on cyan, so a caller must set its own before printing anything
// visible.
void Program::clearPromptLine() {
    con.locate(13, 1);
    con.color(3, 3);
    con.print(kBlankLine);
}

}  // namespace rp
