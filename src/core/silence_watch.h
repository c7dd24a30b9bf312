// Whether the radio answers. It pushes every change of its state on its own (auto-information),
// so a quiet line means nothing by itself: the radio is silent only when it owes an answer and
// gives none. It owes one for every information request, S-meter or busy question and model
// identification written to it. An information reply (asked for or pushed), or the reply to a
// question of its kind that is open, proves it there and settles everything asked before. A
// reply to a command not asked (an S-meter reading when the information reply was asked for)
// answers nothing: the line, or the radio, is confused, and the question stays open. A radio
// switched off, or a cable pulled at the radio's end, is found so within kAnswerWithin of the
// first question it leaves open.
//
// While someone waits on the radio (rigctld clients connected, or nobody at a screen to notice)
// a light probe, the information request, keeps the question open: after kProbeAfterQuiet of a
// quiet line, and every kProbeWhileSilent while the radio is silent, so that its return is
// seen at once. Its answer is taken like any other.
//
// No time is read here and nothing is written: the program passes the time in, tells what it
// wrote and heard, and writes the probe when told to.
#pragma once

#include <chrono>
#include <string_view>

namespace rp {

class SilenceWatch {
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;

    // The radio's slowest replies take 1.6 s.
    static constexpr std::chrono::milliseconds kAnswerWithin{3000};
    static constexpr std::chrono::milliseconds kProbeAfterQuiet{10000};
    static constexpr std::chrono::milliseconds kProbeWhileSilent{1000};

    enum class Change { None, Silent, Answering };

    // Whether the radio answers this text: it asks for the information reply, the S-meter, the
    // busy state or the model, in either case.
    static bool asksAnswer(std::string_view text);

    // The link came up (again): nothing owed, the radio taken as answering, the line quiet
    // from now.
    void start(Time now);
    // Text went to the radio (whoever wrote it).
    void wrote(std::string_view text, Time now);
    // A reply from the radio ended (its text without the ";").
    void heard(std::string_view reply, Time now);

    // At a step boundary: whether the radio has just become silent or has just answered again.
    // Each change is told once.
    Change check(Time now);
    bool silent() const { return silent_; }

    // The probe is to be written now. `wanted`: someone waits on the radio.
    bool probeDue(Time now, bool wanted) const;
    // Milliseconds until check() or probeDue() may give something new; -1 when nothing is timed.
    int msUntilDue(Time now, bool wanted) const;

private:
    Time probeAt(bool wanted, bool& timed) const;

    bool owed_ = false;     // a question is open since owedSince_, with no reply heard after it
    unsigned owedKinds_ = 0;  // the kinds of the questions open (kindOf)
    Time owedSince_{};
    Time lastWrite_{};
    Time lastHeard_{};
    bool silent_ = false;
    bool told_ = false;     // silent_ as last told by check()
};

}  // namespace rp
