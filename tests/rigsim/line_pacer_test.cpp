#include "line_pacer.h"

#include <gtest/gtest.h>

namespace rigsim {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

const Time t0 = Time{} + std::chrono::hours(1);

// Takes every character, each at the moment it is due plus `late`; returns the text.
std::string Drain(LinePacer& pacer, Time& clock, std::chrono::nanoseconds late = {}) {
    std::string out;
    while (auto due = pacer.nextDue()) {
        clock = std::max(clock, *due + late);
        auto c = pacer.take(clock);
        if (!c) break;
        out += *c;
    }
    return out;
}

TEST(LinePacer, CharacterTimeIsElevenBitsAt4800Baud) {
    EXPECT_EQ(kCharTime.count(), 2291666);
}

TEST(LinePacer, WaitsForTheReplyDelayThenOneCharacterTimeApart) {
    LinePacer pacer;
    pacer.push("IF;", t0 + milliseconds(20));
    EXPECT_FALSE(pacer.take(t0));
    EXPECT_EQ(*pacer.nextDue(), t0 + milliseconds(20));
    EXPECT_EQ(*pacer.take(t0 + milliseconds(20)), 'I');
    EXPECT_FALSE(pacer.take(t0 + milliseconds(21)));
    EXPECT_EQ(*pacer.nextDue(), t0 + milliseconds(20) + kCharTime);
    Time clock = t0;
    EXPECT_EQ(Drain(pacer, clock), "F;");
    EXPECT_TRUE(pacer.empty());
}

TEST(LinePacer, WakingLateDoesNotSlowThePace) {
    LinePacer pacer;
    pacer.push(std::string(1000, 'x'), t0);
    Time clock = t0;
    Drain(pacer, clock, microseconds(300));
    // 1000 characters: the last one goes out 999 character times after the first, plus
    // only the lateness of that one wake-up.
    EXPECT_EQ(clock, t0 + 999 * kCharTime + microseconds(300));
}

TEST(LinePacer, AfterAStallTheLineStartsAfresh) {
    LinePacer pacer;
    pacer.push("abc", t0);
    EXPECT_EQ(*pacer.take(t0 + std::chrono::seconds(1)), 'a');
    EXPECT_EQ(*pacer.nextDue(), t0 + std::chrono::seconds(1) + kCharTime);
}

TEST(LinePacer, RepliesKeepTheirOrderWhateverTheirDelay) {
    LinePacer pacer;
    pacer.push("late;", t0 + milliseconds(1500));
    pacer.push("soon;", t0 + milliseconds(100));
    Time clock = t0;
    EXPECT_EQ(Drain(pacer, clock), "late;soon;");
}

TEST(LinePacer, AWaitingUnsolicitedReplyGivesWayToANewerOne) {
    LinePacer pacer;
    pacer.push("SM0001;", t0);
    pacer.push("IF1;", t0, true);
    pacer.push("IF2;", t0, true);
    Time clock = t0;
    EXPECT_EQ(Drain(pacer, clock), "SM0001;IF2;");

    // Once a reply has started it is sent whole; the newer one follows it.
    pacer.push("IF3;", clock, true);
    ASSERT_TRUE(pacer.take(clock + kCharTime));
    pacer.push("IF4;", clock, true);
    EXPECT_EQ(Drain(pacer, clock), "F3;IF4;");
}

}  // namespace
}  // namespace rigsim
