// The CTCSS tone table, stepping the tone number and the tone prompt.
#include <optional>

#include "commands/commands.h"
#include "keys_fixture.h"

namespace rp::test {
namespace {

// Adds nothing to KeysTest; it only gives these tests a suite name of their own.
class ToneTest : public KeysTest {};

TEST_F(ToneTest, TheTableIsFilledAtEveryStart) {
    // Run once after launch and once after a restart, so both must leave the same table.
    auto check = [&] {
        const auto& t = prog->st.toneTable;
        EXPECT_EQ(t[0], 0.0);
        EXPECT_EQ(t[1], 67.0);
        EXPECT_EQ(t[8], 88.5);
        EXPECT_EQ(t[12], 100.0);
        EXPECT_EQ(t[31], 192.8);
        EXPECT_EQ(t[32], 203.5);
        EXPECT_EQ(t[38], 250.3);
        // Starts at 2 because it looks back one entry; entries 1 to 38 must rise strictly, which
        // catches a missing, doubled or swapped tone between the spot checks.
        for (size_t n = 2; n <= 38; ++n) EXPECT_LT(t[n - 1], t[n]) << n;
    };
    check();
    con.type(keys::kEscape);
    con.type("1");
    EXPECT_EQ(resume(), "restart");
    EXPECT_EQ(runProgram(), "script");
    check();
}

TEST_F(ToneTest, StepsWrapBetween38And01) {
    // Up from 38 gives 01 and down from 01 gives 38. With no reply the steps go as if from 0. A
    // reported 99 also wraps to 01 going up, but going down it is simply lowered to 98. Numbers
    // below 10 keep their leading zero.
    struct Case {
        std::optional<std::string> reported;  // the radio's tone number, if it has replied
        const char* key;
        const char* command;
    } cases[] = {
        {"38", "N", "tn01;if;IF;"}, {"01", "n", "tn38;if;IF;"},
        {std::nullopt, "N", "tn01;if;IF;"}, {std::nullopt, "n", "tn38;if;IF;"},
        {"10", "n", "tn09;if;IF;"}, {"09", "N", "tn10;if;IF;"},
        {"37", "N", "tn38;if;IF;"}, {"02", "n", "tn01;if;IF;"},
        {"99", "N", "tn01;if;IF;"}, {"99", "n", "tn98;if;IF;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported.value_or("none") + c.key);
        if (c.reported) {
            Info i;
            i.toneNumber = *c.reported;
            radioReports(i);
        } else {
            // There is no relaunch between these cases, so the earlier reply has to be wiped by
            // hand.
            prog->st.status = RadioStatus{};
        }
        con.type(c.key);
        EXPECT_EQ(dispatch(), c.command);
    }
}

TEST_F(ToneTest, ThePromptTakesDigitsUntilEnter) {
    const std::string question = "CTCSS TONE SELECT (Any 2 digit number between 01-37 + <cr> ) : ";
    struct Case {
        std::vector<std::string> keys;
        const char* command;
    } cases[] = {
        {{"1", "9", keys::kEnter}, "CN19;\r"},
        {{keys::kEnter}, "CN;\r"},
        {{"A", "0", keys::kEscape, keys::F(1), "8", keys::kEnter}, "CN08;\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        con.beeps = 0;
        // The last key is held back until the screen check is queued, because Enter ends the
        // prompt and its row is blank afterwards.
        for (size_t k = 0; k + 1 < c.keys.size(); ++k) con.type(c.keys[k]);
        con.then([&] {
            // Only the digits are echoed, behind the question.
            EXPECT_EQ(con.text(13, 1, 63), question);
            EXPECT_EQ(con.at(13, 1).fg, 15);
            EXPECT_EQ(con.at(13, 1).bg, 3);
            // Cuts "CN" off the front and ";\r" off the end: "CN19;\r" has 6 characters, so 2 are
            // taken from position 2, giving "19"; "CN;\r" gives an empty string.
            const std::string digits = std::string(c.command).substr(2, std::string(c.command).size() - 4);
            EXPECT_EQ(con.text(13, 64, 17), digits + std::string(17 - digits.size(), ' '));
        });
        con.type(c.keys.back());
        // Called directly and not through the main loop, so the command can be read from
        // pendingCommand before it is sent.
        SelectToneNumber(*prog);
        EXPECT_EQ(prog->st.pendingCommand, c.command);
        EXPECT_EQ(con.beeps, 1);
        EXPECT_EQ(con.text(13), std::string(80, ' '));
    }
}

TEST_F(ToneTest, DigitsPastTheEndOfTheRowAreSentButNotDrawn) {
    // Fills the row below the prompt, so that a digit wrapping past column 80 would be seen.
    prog->at(14, 1, 14, 1, std::string(80, 'x'));
    const std::string row14 = con.text(14);
    const std::string digits = "12345678901234567890";
    con.typeAhead("5");  // typed before the question: taken
    con.typeText(digits);
    con.then([&] {
        // The question takes 63 columns, which leaves 17. Of the 21 digits typed, the last four,
        // 7890, are not drawn but still appear in the command.
        EXPECT_EQ(con.text(13, 64, 17), "51234567890123456");
        EXPECT_EQ(con.at(13, 80).fg, 15);
        EXPECT_EQ(con.text(14), row14);
    });
    con.type(keys::kEnter);
    SelectToneNumber(*prog);
    EXPECT_EQ(prog->st.pendingCommand, "CN5" + digits + ";\r");
    EXPECT_EQ(con.text(14), row14);
}

}  // namespace
}  // namespace rp::test
