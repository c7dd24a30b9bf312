#include "core/silence_watch.h"

#include <algorithm>
#include <cctype>

#include "platform/deadline.h"

namespace rp {

namespace {

// The kinds of question, one bit each: the information reply, the S-meter, the busy state, the
// model. 0 for any other code.
constexpr unsigned kInfoKind = 1;
unsigned kindOf(char a, char b) {
    if (a == 'I' && b == 'F') return kInfoKind;
    if (a == 'S' && b == 'M') return 2;
    if (a == 'B' && b == 'Y') return 4;
    if (a == 'I' && b == 'D') return 8;
    return 0;
}

// The kinds of the questions in a text.
unsigned questionsIn(std::string_view text) {
    unsigned kinds = 0;
    // Commands are cut at ";": a question is its two letters and the ";" alone.
    size_t start = 0;
    while (start < text.size()) {
        size_t semi = text.find(';', start);
        if (semi == std::string_view::npos) break;
        std::string_view command = text.substr(start, semi - start);
        // Line ends in front of a command (the tone number's carriage return) are no part of it.
        while (!command.empty() && (command.front() == '\r' || command.front() == '\n')) command.remove_prefix(1);
        if (command.size() == 2) {
            kinds |= kindOf(static_cast<char>(std::toupper(static_cast<unsigned char>(command[0]))),
                            static_cast<char>(std::toupper(static_cast<unsigned char>(command[1]))));
        }
        start = semi + 1;
    }
    return kinds;
}

}  // namespace

bool SilenceWatch::asksAnswer(std::string_view text) { return questionsIn(text) != 0; }

void SilenceWatch::start(Time now) {
    *this = SilenceWatch{};
    lastWrite_ = lastHeard_ = now;
}

void SilenceWatch::wrote(std::string_view text, Time now) {
    if (text.empty()) return;
    lastWrite_ = now;
    const unsigned kinds = questionsIn(text);
    if (!owed_ && kinds != 0) {
        owed_ = true;
        owedSince_ = now;
    }
    owedKinds_ |= kinds;
}

void SilenceWatch::heard(std::string_view reply, Time now) {
    lastHeard_ = now;
    const unsigned kind = reply.size() >= 2 ? kindOf(reply[0], reply[1]) : 0;
    // A reply to a command not asked settles nothing.
    if (kind != kInfoKind && (kind & owedKinds_) == 0) return;
    owed_ = false;
    owedKinds_ = 0;
    silent_ = false;
}

SilenceWatch::Change SilenceWatch::check(Time now) {
    if (owed_ && now - owedSince_ >= kAnswerWithin) silent_ = true;
    if (silent_ == told_) return Change::None;
    told_ = silent_;
    return silent_ ? Change::Silent : Change::Answering;
}

SilenceWatch::Time SilenceWatch::probeAt(bool wanted, bool& timed) const {
    timed = false;
    if (!wanted) return {};
    // Tested before owed_, because the unanswered question stays open during silence and would
    // stop the repeated probes.
    if (silent_) {
        timed = true;
        return lastWrite_ + kProbeWhileSilent;
    }
    if (owed_) return {};  // the question already open settles it
    timed = true;
    // A write at 4 s and a reply at 5 s put the probe at 15 s.
    return std::max(lastWrite_, lastHeard_) + kProbeAfterQuiet;
}

bool SilenceWatch::probeDue(Time now, bool wanted) const {
    bool timed = false;
    const Time at = probeAt(wanted, timed);
    return timed && now >= at;
}

int SilenceWatch::msUntilDue(Time now, bool wanted) const {
    int ms = -1;
    auto until = [&](Time t) {
        const int due = msLeft(t - now);
        if (ms < 0 || due < ms) ms = due;
    };
    if (silent_ != told_) until(now);
    if (owed_ && !silent_) until(owedSince_ + kAnswerWithin);
    bool timed = false;
    const Time at = probeAt(wanted, timed);
    if (timed) until(at);
    return ms;
}

}  // namespace rp
