// The transmitter keyed by a rigctld client is never left on the air by mistake: a client
// that keyed it and went away without saying "q" (killed, its computer off the network) has
// it unkeyed, and so has a client that keyed it and then said nothing for longer than the
// transmit time-out. No time is read here and nothing is sent: the server passes the time in
// and sends the receive command when told to.
//
// Whose keying it is: the last PTT set, from whichever client, or F10 at the keyboard. F10
// ends every client's keying (the operator is at the radio and is never overruled), and so
// does the radio reporting receiving for longer than a reply takes. While the operator's F10
// keeps the transmitter keyed, a client's "T 1" changes nothing and takes nothing over.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace rp::rigctl {

class TransmitGuard {
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;

    // Why the receive command is due.
    enum class Unkey {
        None,
        ClientGone,  // the client that keyed it ended its connection without "q"
        TimedOut,    // transmitting for the time-out with no PTT set from any client
    };

    // How long the radio may take to report what a PTT set asked for (the set waits for the
    // line, then the radio's information reply comes back): a keying it has not reported by
    // then was not taken, and a report of receiving for that long ends the keying.
    static constexpr std::chrono::milliseconds kSettle{2000};

    // 0: no time-out.
    void setTimeout(std::chrono::seconds timeout) { timeout_ = timeout; }
    std::chrono::seconds timeout() const { return timeout_; }

    // A PTT set from client `client` (on: transmit).
    void clientPtt(std::uint64_t client, bool on, Time now);
    // The connection of `client` ended; `quit`: with "q" or "Q".
    void clientEnded(std::uint64_t client, bool quit);
    // F10 at the keyboard; `transmit`: it keys the transmitter.
    void keyboardPtt(bool transmit, Time now);

    // The radio's state at a step boundary: `known`, a whole information reply has come since
    // the link came up; `transmitting`, it reports transmitting. Says whether the receive
    // command is to be sent now, and why; it is said once.
    Unkey observe(bool known, bool transmitting, Time now);

    // A client's keying stands: its PTT set was on, and nothing has ended it since.
    bool clientKeyed() const { return phase_ != Phase::Idle; }

    // Milliseconds until `observe` will unkey for the time-out unless something changes; -1
    // when nothing is timed (nor while the radio is unknown: its reports wake the program).
    int msUntilDue(Time now) const;

private:
    enum class Phase {
        Idle,    // no client's keying stands
        Asked,   // a client asked to transmit; the radio has not reported it (yet, or again)
        OnAir,   // the radio reports transmitting since `since_`
    };
    Phase phase_ = Phase::Idle;
    std::uint64_t client_ = 0;  // whose keying it is
    bool gone_ = false;         // that client ended without "q"
    Time since_{};              // Asked: since when; OnAir: transmitting since when
    bool known_ = false;        // the radio had reported at the last step boundary
    bool operatorOn_ = false;   // F10 keyed the transmitter, and nothing has unkeyed it since
    Time operatorSince_{};      // when F10 keyed it, or the radio last reported transmitting since
    std::chrono::seconds timeout_{0};
};

// Why the guard unkeyed the transmitter, for a log: "the rigctld client that keyed it is gone".
std::string UnkeyReason(TransmitGuard::Unkey why, std::chrono::seconds timeout);
// What the operator reads on the prompt line then: the same in capitals, after
// "TRANSMITTER UNKEYED: ".
std::string UnkeyNotice(TransmitGuard::Unkey why, std::chrono::seconds timeout);

}  // namespace rp::rigctl
