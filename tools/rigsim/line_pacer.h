// The radio's side of the serial line: replies wait out the radio's reply delay and then go
// out one character at a time, one character time apart (4800 baud, 8N2: 11 bits, about
// 2.29 ms). Times are passed in, so the pacing can be checked without a clock.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>

namespace rigsim {

using Clock = std::chrono::steady_clock;
using Time = Clock::time_point;

// 11 bit times at 4800 baud.
constexpr std::chrono::nanoseconds kCharTime{11'000'000'000LL / 4800};

class LinePacer {
public:
    explicit LinePacer(std::chrono::nanoseconds charTime = kCharTime) : charTime_(charTime) {}

    // Queues a reply that may start at `ready` (never before the reply queued ahead of it).
    // A `replaceable` reply (an unsolicited information reply) that has not started yet is
    // overwritten by the next replaceable one, so a fast-changing radio sends its latest
    // state instead of a growing backlog.
    void push(std::string text, Time ready, bool replaceable = false);

    // When the next character is due; empty when nothing is queued.
    std::optional<Time> nextDue() const;
    // The character due at `now`, if any, taken off the queue. The line keeps its own
    // schedule (each character one character time after the one before), so waking up a
    // little late does not slow the pace down; after a long stall it starts afresh.
    std::optional<char> take(Time now);

    void clear() { queue_.clear(); }
    bool empty() const { return queue_.empty(); }

private:
    struct Segment {
        std::string text;
        Time ready;
        bool replaceable;
        std::size_t sent = 0;
    };
    Time startOf(const Segment& s) const { return s.ready > lineFree_ ? s.ready : lineFree_; }

    std::chrono::nanoseconds charTime_;
    std::deque<Segment> queue_;
    Time lineFree_{};  // when the line can take the next character
};

}  // namespace rigsim
