// The one-key choices of the prompt line: mode, function, memory channel and offset.
#include "commands/commands.h"
#include "keys_fixture.h"

namespace rp::test {
namespace {

class ChoicePromptTest : public KeysTest {};

// What stands on the prompt line from column 2, with the cell colours of its first character.
void expectPrompt(const VirtualConsole& con, const std::string& text) {
    // The length compared is that of `text`, so blanks at its end are part of the check; what
    // stands after it is not looked at.
    EXPECT_EQ(con.text(13, 2, int(text.size())), text);
    EXPECT_EQ(con.at(13, 2).fg, 15);
    EXPECT_EQ(con.at(13, 2).bg, 3);
}

// Blank here means more than spaces: the foreground equals the background, so the line stays a
// plain bar in the prompt's colour.
void expectBlankPromptLine(const VirtualConsole& con) {
    EXPECT_EQ(con.text(13), std::string(80, ' '));
    EXPECT_EQ(con.at(13, 2).bg, 3);
    EXPECT_EQ(con.at(13, 2).fg, 3);
}

TEST_F(ChoicePromptTest, ModeQuestionWaitsForAnAcceptedKey) {
    const std::string question = "MODE:  (1) FM    (2) USB    (3) LSB    (4) CW    (5) CW.N   ?";
    // Three keys the question does not take. It must stay up through all of them, and together
    // they cost a single beep.
    con.type({"6", keys::kEscape, keys::F(1)});
    con.then([&] { expectPrompt(con, question + " "); });
    con.type("3");
    ChooseMode(*prog);
    EXPECT_EQ(prog->st.pendingCommand, "md1;");
    EXPECT_EQ(con.beeps, 1);
    expectBlankPromptLine(con);

    // The digits of the command do not follow the order of the menu, so each key is checked by
    // itself.
    const std::pair<const char*, const char*> modes[] = {
        {"1", "md4;"}, {"2", "md2;"}, {"3", "md1;"}, {"4", "md3;"}, {"5", "md7;"}};
    for (const auto& [key, command] : modes) {
        con.type(key);
        ChooseMode(*prog);
        EXPECT_EQ(prog->st.pendingCommand, command) << key;
    }
}

TEST_F(ChoicePromptTest, FunctionQuestionCommandsAndTheBlanksBesideTheLines) {
    Info channel05;
    channel05.channel = "05";
    struct Case {
        const char* key;
        bool radioReplied;
        const char* command;
    } cases[] = {
        {"1", true, "fn0;if;"},
        {"2", true, "fn1;if;"},
        {"3", true, "fn2;0 05;if;"},
        {"3", false, "fn2; ;if;"},  // before any information reply
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Starts every case from a fresh program; otherwise the last case would still hold the
        // channel reported in the one before.
        relaunch();
        if (c.radioReplied) radioReports(channel05);
        // Bright marks in column 59 of the three rows, so that the blanking by the function choice
        // can be told from cells that were empty anyway.
        for (int row = 4; row <= 6; ++row) prog->at(row, 59, 14, 1, "X");
        con.type("0");
        con.then([&] {
            expectPrompt(con, "FUNCTION:  (1) VFO-A    (2) VFO-B    (3) MEMORY   ? ");
        });
        con.type(c.key);
        ChooseFunction(*prog);
        EXPECT_EQ(prog->st.pendingCommand, c.command);
        expectBlankPromptLine(con);
        for (int row = 4; row <= 6; ++row) {
            EXPECT_EQ(con.at(row, 59), (Cell{' ', 0, 0, false})) << row;
            EXPECT_EQ(con.at(row, 58).ch, ' ');
            EXPECT_EQ(con.at(row, 60).ch, ' ');
        }
    }
}

TEST_F(ChoicePromptTest, MemoryChannelEchoesTwoDigitsAndReturnsToTheFunctionInUse) {
    radioReports(Info{});  // VFO A
    con.type({"a", keys::F(2)});
    con.then([&] { expectPrompt(con, "MEMORY CHANNEL (Enter 2 Digits) ? :  "); });
    con.type("1");
    con.then([&] {
        EXPECT_EQ(con.text(13, 37, 2), "1 ");
        EXPECT_EQ(con.at(13, 37).fg, 15);
        EXPECT_EQ(con.at(13, 37).bg, 3);
    });
    // A refused key between the digits does not start the entry over: the 1 already echoed is kept
    // and the 2 completes 12.
    con.type({keys::kEscape, "2"});
    ChooseMemoryChannel(*prog);
    // fn2 goes to memory and `if` asks for the state; the closing fn0 then returns to VFO A, the
    // function in use when the question was opened.
    EXPECT_EQ(prog->st.pendingCommand, "mc 12;fn2;if;fn0;");
    EXPECT_EQ(con.beeps, 1);
    expectBlankPromptLine(con);
}

TEST_F(ChoicePromptTest, MemoryChannelRemembersTheLastFunctionItSaw) {
    // The console and program are shared by the calls, so each answer depends on the replies that
    // came before it.
    auto choose = [&](const std::string& digits) {
        con.typeText(digits);
        ChooseMemoryChannel(*prog);
        return prog->st.pendingCommand;
    };
    // With no function digit known yet, the closing command goes out bare as "fn;".
    EXPECT_EQ(choose("99"), "mc 99;fn2;if;fn;");  // nothing reported yet
    radioReports(memoryMode());
    EXPECT_EQ(choose("07"), "mc 07;fn2;if;fn2;");
    Info vfoB;
    vfoB.function = "1";
    radioReports(vfoB);
    EXPECT_EQ(choose("00"), "mc 00;fn2;if;fn1;");
    // A reply cut short has no function digit: the last one seen is kept.
    prog->st.status.lastInfoReply = "IF0014439";
    deriveAllFields(prog->st.status);
    EXPECT_EQ(choose("01"), "mc 01;fn2;if;fn1;");
    relaunch();
    // The remembered digit does not outlive a relaunch, so the bare "fn;" is back.
    EXPECT_EQ(choose("01"), "mc 01;fn2;if;fn;");
}

TEST_F(ChoicePromptTest, OffsetQuestionThrowsAwayKeysTypedBeforeIt) {
    const std::pair<const char*, const char*> offsets[] = {{"1", "os0;"}, {"2", "os1;"}, {"3", "os2;"}};
    for (const auto& [key, command] : offsets) {
        con.type(key);
        ChooseOffset(*prog);
        EXPECT_EQ(prog->st.pendingCommand, command) << key;
    }

    con.type("O");
    // Had this key been kept, the answer would have been os2. Only the 1 typed once the question
    // is up may count.
    con.typeAhead("3");  // during the dispatcher's pause: thrown away
    con.type("x");       // refused, and what follows it at once is thrown away too
    con.typeAhead("2");
    con.then([&] {
        expectPrompt(con, "OFFSET:  (1) Simplex   (2) + Offset   (3) - Offset   ? ");
        EXPECT_EQ(con.at(13, 1).bg, 3);
    });
    con.type("1");
    // The dispatcher adds its own "IF;" after the command the dialog left.
    EXPECT_EQ(dispatch(), "os0;IF;");
}

// The reverse of the offset question: these three do not discard waiting keys, so a quick operator
// can type ahead.
TEST_F(ChoicePromptTest, ModeFunctionAndChannelTakeAKeyTypedDuringThePause) {
    radioReports(Info{});
    const std::pair<std::string, std::string> cases[] = {
        {keys::F(4), "md2;IF;"}, {keys::F(1), "fn1;if;IF;"}};
    for (const auto& [key, command] : cases) {
        con.type(key);
        con.typeAhead("2");
        EXPECT_EQ(dispatch(), command);
    }
    con.type(keys::F(3));
    // Both digits are waiting before the question is drawn, and they must be taken in order,
    // giving 42.
    con.typeAhead("4");
    con.typeAhead("2");
    EXPECT_EQ(dispatch(), "mc 42;fn2;if;fn0;IF;");
}

}  // namespace
}  // namespace rp::test
