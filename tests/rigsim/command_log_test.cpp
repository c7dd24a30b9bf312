/*
 * Tests what is logged of the bytes that arrive, and the noise made to disturb a receiver. A
 * stream is cut into one line per command however its writes are split, and control bytes and
 * backslashes are escaped so that a line stays readable. The cutter keeps unfinished input between
 * calls, so each test feeds first and flushes last.
 */
#include "command_log.h"

#include <gtest/gtest.h>

#include "motion.h"

namespace rigsim {
namespace {

TEST(Escape, PrintableAsItIsTheRestEscaped) {
    struct Case {
        std::string in, out;
    };
    for (const Case& c : std::vector<Case>{
             {"IF;", "IF;"},
             {"MW0 0000;", "MW0 0000;"},
             {"CN08;\r", "CN08;\\r"},
             {"\n\t", "\\n\\t"},
             {std::string("\0K", 2), "\\x00K"},
             {"\xff\x1b\x7f", "\\xff\\x1b\\x7f"},
             {"a\\b", "a\\\\b"},
         })
        EXPECT_EQ(Escape(c.in), c.out);
}

// Feeds the writes in order to one cutter and joins what comes out; input still waiting stays in
// `cut` for the test to flush.
std::vector<std::string> FeedAll(CommandCutter& cut, const std::vector<std::string>& writes) {
    std::vector<std::string> lines;
    for (const std::string& w : writes)
        for (std::string& l : cut.feed(w)) lines.push_back(l);
    return lines;
}

TEST(CommandCutter, OneLinePerCommandWithItsLineEnds) {
    CommandCutter cut;
    auto lines = FeedAll(cut, {"md4;IF;", "CN08;\r", "IF;", "MW0 0000;\r\n"});
    EXPECT_EQ(lines, (std::vector<std::string>{"md4;", "IF;", "CN08;\r", "IF;"}));
    // The last command stays open, as more line ends could follow its ";"; the others came out
    // once further input began.
    EXPECT_TRUE(cut.open());
    EXPECT_EQ(cut.flush(), std::vector<std::string>{"MW0 0000;\r\n"});
    EXPECT_FALSE(cut.open());
}

TEST(CommandCutter, SingleCharacterWritesMakeOneLine) {
    CommandCutter cut;
    auto lines = FeedAll(cut, {"A", "I", "1", ";", "f"});
    // The "f" releases "AI1;" and then waits for a terminator of its own.
    EXPECT_EQ(lines, std::vector<std::string>{"AI1;"});
}

TEST(CommandCutter, BytesWithoutTerminatorWaitUnlessAskedFor) {
    CommandCutter cut;
    cut.feed(std::string("\0K", 2));
    EXPECT_FALSE(cut.open());
    EXPECT_TRUE(cut.flush().empty());
    EXPECT_EQ(cut.flush(true), std::vector<std::string>{std::string("\0K", 2)});
}

TEST(Noise, HoldsTheBytesThatTroubleAReceiver) {
    const std::string noise = MakeNoise(400, 7);
    ASSERT_EQ(noise.size(), 400u);
    EXPECT_NE(noise.find('\0'), std::string::npos);
    EXPECT_NE(noise.find('\xff'), std::string::npos);
    EXPECT_EQ(noise.substr(0, 200).find(';'), std::string::npos) << "a long run without a terminator";
    EXPECT_NE(noise.find(';', 200), std::string::npos);
    EXPECT_EQ(noise.back(), ';');
    EXPECT_EQ(MakeNoise(400, 7), noise);
    EXPECT_NE(MakeNoise(400, 8), noise);
}

}  // namespace
}  // namespace rigsim
