#include "core/silence_watch.h"

#include <algorithm>
#include <cctype>

#include "platform/deadline.h"

namespace rp {

bool SilenceWatch::asksAnswer(std::string_view text) {
    // Commands are cut at ";": a question is its two letters and the ";" alone.
    size_t start = 0;
    while (start < text.size()) {
        size_t semi = text.find(';', start);
        if (semi == std::string_view::npos) return false;
        std::string_view command = text.substr(start, semi - start);
        // Line ends in front of a command (the tone number's carriage return) are no part of it.
        while (!command.empty() && (command.front() == '\r' || command.front() == '\n')) command.remove_prefix(1);
        if (command.size() == 2) {
            const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(command[0])));
            const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(command[1])));
            if ((a == 'I' && b == 'F') || (a == 'S' && b == 'M') || (a == 'B' && b == 'Y') || (a == 'I' && b == 'D')) {
                return true;
            }
        }
        start = semi + 1;
    }
    return false;
}

void SilenceWatch::start(Time now) {
    *this = SilenceWatch{};
    lastWrite_ = lastHeard_ = now;
}

void SilenceWatch::wrote(std::string_view text, Time now) {
    if (text.empty()) return;
    lastWrite_ = now;
    if (!owed_ && asksAnswer(text)) {
        owed_ = true;
        owedSince_ = now;
    }
}

void SilenceWatch::heard(Time now) {
    lastHeard_ = now;
    owed_ = false;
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
    if (silent_) {
        timed = true;
        return lastWrite_ + kProbeWhileSilent;
    }
    if (owed_) return {};  // the question already open settles it
    timed = true;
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
