// Whether the radio answers: what it owes, when it is taken as silent and as answering again,
// and when the probe is due.
#include <gtest/gtest.h>

#include "core/silence_watch.h"

namespace rp {
namespace {

using Change = SilenceWatch::Change;
using std::chrono::milliseconds;

// A text asks as soon as one of its commands does, wherever it stands: "FA00145500000;IF;" counts
// for its last command, and "CN08;\rIF;" does although a carriage return comes before it. Case
// does not matter. The semicolon does, so "IF" alone asks nothing, and "IFX;" shows that matching
// the first two letters is not enough.
TEST(SilenceWatch, QuestionsAreTheCommandsTheRadioAnswers) {
    struct Case {
        const char* text;
        bool asks;
    };
    const Case cases[] = {
        {"IF;", true},         {"if;", true},           {"sm;", true},          {"by;", true},
        {"id;", true},         {"FA00145500000;IF;", true}, {"md4;", false},    {"fn0;dc0;", false},
        {"to;", false},        {"A", false},            {";", false},           {"IF", false},
        {"CN08;\rIF;", true},  {"tx;", false},          {"MW0 0500146940000401082;", false},
        {"IFX;", false},       {"", false},             {"rx;BY;", true},
    };
    for (const Case& c : cases) EXPECT_EQ(SilenceWatch::asksAnswer(c.text), c.asks) << c.text;
}

// One thing that happens, at `ms` from the start of the link.
struct Step {
    // Counted from the start of the link, not from the step before: a write at 3000 followed by a
    // check at 4000 are one second apart.
    int ms;
    // Write and Hear feed the watch; the other three question it and compare the result with the
    // field named.
    enum Kind {
        Write,   // `text` went to the radio
        Hear,    // a reply ended
        Check,   // check() gives `change`
        Probe,   // probeDue(wanted) gives `due`
        Wait,    // msUntilDue(wanted) gives `waitMs`
    } kind;
    // The helpers below fill these fields by position, so a new field belongs at the end, or their
    // values land in the wrong place.
    const char* text = "";
    Change change = Change::None;
    // Whether somebody is waiting for the radio; without that no probe falls due.
    bool wanted = true;
    bool due = false;
    // -1 means that nothing is due, 0 that something is due now.
    int waitMs = -1;
};

Step write(int ms, const char* text) { return {ms, Step::Write, text}; }
// A reply ended: by default an information reply, which settles everything asked before it.
Step hear(int ms, const char* reply = "IF00144390000") { return {ms, Step::Hear, reply}; }
Step check(int ms, Change c) { return {ms, Step::Check, "", c}; }
// The empty text and Change::None only fill the places before the fields that count here.
Step probe(int ms, bool due, bool wanted = true) { return {ms, Step::Probe, "", Change::None, wanted, due}; }
Step wait(int ms, int waitMs, bool wanted = true) { return {ms, Step::Wait, "", Change::None, wanted, false, waitMs}; }

// Steps run in the order listed, which decides between steps at the same millisecond.
struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

// Each scenario gets a watch of its own, so nothing carries over. Time is passed in, never read
// from a clock, so a minute of silence costs no waiting. A failed expectation does not stop the
// run, and steps after it may fail as a consequence.
void play(const Scenario& s) {
    SilenceWatch w;
    const SilenceWatch::Time start{};
    w.start(start);
    for (size_t i = 0; i < s.steps.size(); ++i) {
        const Step& st = s.steps[i];
        const auto now = start + milliseconds(st.ms);
        // Counted from one, to find the step in the scenario's list.
        const std::string where = std::string(s.name) + ", step " + std::to_string(i + 1);
        switch (st.kind) {
            case Step::Write: w.wrote(st.text, now); break;
            case Step::Hear: w.heard(st.text, now); break;
            // check() also moves the state on, so the same change is not told again by the next
            // check.
            case Step::Check: EXPECT_EQ(static_cast<int>(w.check(now)), static_cast<int>(st.change)) << where; break;
            case Step::Probe: EXPECT_EQ(w.probeDue(now, st.wanted), st.due) << where; break;
            case Step::Wait: EXPECT_EQ(w.msUntilDue(now, st.wanted), st.waitMs) << where; break;
        }
    }
}

// The three seconds run from the oldest open question: with "IF;" at 0 and again at 2000, silence
// comes at 3000, not 5000.
TEST(SilenceWatch, SilenceIsAnAnswerOwedForThreeSeconds) {
    // A reply counts only if it matches an open question or is an information reply, but then it
    // clears the others too: the SM reply at 200 also settles the "IF;" sent at 100. After
    // silence, a reply makes msUntilDue() give 0 until check() has told of the answer.
    const Scenario scenarios[] = {
        {"an answer in time",
         {write(0, "md4;IF;"), check(1600, Change::None), hear(1600), check(5000, Change::None)}},
        {"no answer: silent at 3 s, told once",
         {write(0, "md4;IF;"), check(2999, Change::None), wait(2999, 1), check(3000, Change::Silent),
          check(3100, Change::None), check(60000, Change::None)}},
        {"the first question counts, not the last",
         {write(0, "IF;"), write(2000, "IF;"), check(3000, Change::Silent)}},
        {"sets alone owe nothing",
         {write(0, "FA00145500000;"), write(100, "md4;"), check(60000, Change::None), wait(60000, -1, false)}},
        {"a quiet line owes nothing", {check(600000, Change::None)}},
        {"the reply to a question settles what was asked before it",
         {write(0, "sm;"), write(100, "IF;"), hear(200, "SM0010"), check(5000, Change::None)}},
        {"an information reply settles everything, asked for or not",
         {write(0, "sm;by;"), hear(200, "IF00145000000"), check(5000, Change::None)}},
        // The radio answers every "IF;" with replies to commands nobody sent: it does not answer.
        {"replies to commands not asked settle nothing",
         {write(0, "FA00146520000;IF;"), hear(50, "SM0010"), hear(60, "ID007"), hear(70, "BY1"), hear(80, "TO0"),
          hear(90, ""), hear(100, "\xff\x00"), check(2999, Change::None), check(3000, Change::Silent),
          write(4000, "IF;"), hear(4050, "SM0010"), check(4100, Change::None), hear(4200, "IF00146520000"),
          check(4200, Change::Answering)}},
        {"a question after the reply is open again",
         {write(0, "IF;"), hear(200), write(300, "by;"), check(3299, Change::None), check(3300, Change::Silent)}},
        {"answering again once a reply ends, told once",
         {write(0, "IF;"), check(3000, Change::Silent), write(4000, "IF;"), check(8000, Change::None),
          hear(9000), wait(9000, 0, false), check(9000, Change::Answering), check(9100, Change::None)}},
        {"silent again after answering",
         {write(0, "IF;"), check(3000, Change::Silent), hear(4000), check(4000, Change::Answering),
          write(5000, "IF;"), check(8000, Change::Silent)}},
        {"a reply before the silence was told: nothing to tell",
         {write(0, "IF;"), hear(3500), check(3600, Change::None)}},
    };
    for (const Scenario& s : scenarios) play(s);

    // start() again: a fresh link owes nothing, whatever the old one did.
    SilenceWatch w;
    const SilenceWatch::Time t0{};
    w.start(t0);
    w.wrote("IF;", t0);
    // Silence is reached first, so that the restart has both an open question and a silent state
    // to clear.
    EXPECT_EQ(w.check(t0 + milliseconds(3000)), Change::Silent);
    w.start(t0 + milliseconds(4000));
    EXPECT_FALSE(w.silent());
    // Neither the old question nor a change to Answering comes through after the restart.
    EXPECT_EQ(w.check(t0 + milliseconds(60000)), Change::None);
}

// While the radio answers, the probe waits for ten seconds without traffic in either direction;
// once silent, it goes one second after the last write. Only check() turns an overdue question
// into silence: with "IF;" at 0 and no check, the probe is still refused at 10000.
TEST(SilenceWatch, TheProbeKeepsAQuestionOpenWhileSomeoneWaits) {
    // With a question open, msUntilDue() counts to the silence instead of the probe: asked at 0
    // and looked at from 1000, 2000 ms remain. probeDue() sends nothing itself, so a scenario
    // writes the "IF;" that follows it.
    const Scenario scenarios[] = {
        {"after ten quiet seconds",
         {probe(9999, false), wait(0, 10000), wait(9999, 1), probe(10000, true)}},
        {"nobody waits: no probe", {probe(60000, false, false), wait(60000, -1, false)}},
        {"a write makes the line busy",
         {write(5000, "FA00145500000;"), probe(14999, false), probe(15000, true)}},
        {"so does a reply",
         {hear(8000), probe(17999, false), wait(17999, 1), probe(18000, true)}},
        {"not while a question is open",
         {write(0, "IF;"), probe(10000, false), wait(1000, 2000)}},
        {"the probe itself is the question",
         {probe(10000, true), write(10000, "IF;"), probe(10001, false), wait(10001, 2999),
          check(13000, Change::Silent)}},
        {"every second while silent",
         {write(0, "IF;"), check(3000, Change::Silent), probe(3000, true), write(3000, "IF;"),
          probe(3999, false), wait(3999, 1), probe(4000, true), probe(4000, false, false),
          wait(4000, -1, false)}},
        {"the ten seconds again once it answers",
         {write(0, "IF;"), check(3000, Change::Silent), hear(3500), check(3500, Change::Answering),
          probe(13499, false), probe(13500, true)}},
    };
    for (const Scenario& s : scenarios) play(s);
}

}  // namespace
}  // namespace rp
