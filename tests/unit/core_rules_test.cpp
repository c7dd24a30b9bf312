// The rules that several parts share, each kept in one place: the radio line's pace, the
// time until a deadline, the posting of a notice.
#include <gtest/gtest.h>

#include <chrono>

#include "core/line_pace.h"
#include "fixture.h"
#include "platform/deadline.h"

namespace rp {
namespace {

using namespace std::chrono_literals;

// 11 bits a character at 4800 baud; a write and the replies it asks for share the line's
// time, each direction its own: the longer of the two counts.
TEST(LinePace, CharacterTimeAndTheLongerDirection) {
    EXPECT_EQ(line::kCharacterTime, 2291us);
    EXPECT_DOUBLE_EQ(line::seconds(1), 11.0 / 4800);
    EXPECT_NEAR(line::seconds(line::kInfoReplyChars), 0.0871, 1e-4);  // the information reply
    const auto t0 = std::chrono::steady_clock::time_point{} + 1s;
    struct Case {
        size_t written, replies;
        std::chrono::microseconds free;
    } cases[] = {
        {3, 38, 38 * 2291us},   // "IF;": the reply is the longer
        {40, 38, 40 * 2291us},  // a long set: the write is
        {0, 0, 0us},
        {25, 0, 25 * 2291us},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(line::freeAfter(t0, c.written, c.replies) - t0, c.free) << c.written << " " << c.replies;
    }
}

// Rounded up, so that a wait of that long never ends before the deadline; a deadline that
// has come is 0, never a negative wait (which means none).
TEST(Deadline, WholeMillisecondsRoundedUpAndNothingNegative) {
    EXPECT_EQ(msLeft(-5s), 0);
    EXPECT_EQ(msLeft(0ns), 0);
    EXPECT_EQ(msLeft(1ns), 1);
    EXPECT_EQ(msLeft(1ms), 1);
    EXPECT_EQ(msLeft(1001us), 2);
    EXPECT_EQ(msLeft(std::chrono::steady_clock::duration(10min)), 600000);
    EXPECT_EQ(msLeft(std::chrono::duration<double>(0.0015)), 2);  // seconds of the satellite clock
    EXPECT_EQ(msLeft(std::chrono::duration<double>(2.5)), 2500);
    EXPECT_EQ(msLeft(std::chrono::duration<double>(-0.2)), 0);
}

class NoticeTest : public test::ProgramTest {};

// A notice replaces the one before, is beeped once more, and is the silent radio's only when
// it says so: a satellite's rising posted over the silent radio's notice no longer goes when
// the radio answers again.
TEST_F(NoticeTest, PostedAsWrittenOrAfterTheClocksTime) {
    ProgramState& st = prog->st;
    clock.time = "21:30:05";
    prog->postNotice("THE RADIO DOES NOT ANSWER", Program::Notice::RadioSilent);
    EXPECT_EQ(st.notice, "21:30:05  THE RADIO DOES NOT ANSWER");
    EXPECT_FALSE(st.noticeBeeped);
    EXPECT_TRUE(st.noticeSilence);

    st.noticeBeeped = true;  // it was shown
    prog->postNotice("AOS FO-29 21:31:00", Program::Notice::AsWritten);
    EXPECT_EQ(st.notice, "AOS FO-29 21:31:00");
    EXPECT_FALSE(st.noticeBeeped);
    EXPECT_FALSE(st.noticeSilence);

    clock.time = "21:32:10";
    prog->postNotice("TRANSMITTER UNKEYED", Program::Notice::Stamped);
    EXPECT_EQ(st.notice, "21:32:10  TRANSMITTER UNKEYED");
    EXPECT_FALSE(st.noticeSilence);
}

}  // namespace
}  // namespace rp
