/*
 * Queues replies and releases their characters one by one, each no earlier than its reply's ready
 * time and the moment the line is free.
 */
#include "line_pacer.h"

namespace rigsim {

namespace {
// Late by more than this, the line does not try to catch up with a burst.
constexpr std::chrono::milliseconds kStall{20};
}  // namespace

void LinePacer::push(std::string text, Time ready, bool replaceable) {
    if (text.empty()) return;
    if (!queue_.empty()) {
        Segment& last = queue_.back();
        // Once a character has gone out, the text must stay, or two replies would mix.
        if (replaceable && last.replaceable && last.sent == 0) {
            last.text = std::move(text);
            return;
        }
        if (ready < last.ready) ready = last.ready;
    }
    queue_.push_back({std::move(text), ready, replaceable});
}

std::optional<Time> LinePacer::nextDue() const {
    if (queue_.empty()) return std::nullopt;
    return startOf(queue_.front());
}

std::optional<char> LinePacer::take(Time now) {
    if (queue_.empty()) return std::nullopt;
    Segment& s = queue_.front();
    Time at = startOf(s);
    if (at > now) return std::nullopt;
    // Due at 100 ms and taken at 105, the next is due near 102.3; taken at 130, near 132.3.
    if (now - at > kStall) at = now;
    char c = s.text[s.sent++];
    lineFree_ = at + charTime_;
    if (s.sent == s.text.size()) queue_.pop_front();
    return c;
}

}  // namespace rigsim
