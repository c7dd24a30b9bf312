// Frequencies typed on the prompt line: the VFO commands and the memory frequency field.
#include "commands/commands.h"
#include "keys_fixture.h"

namespace rp::test {
namespace {

class FrequencyEntryTest : public KeysTest {
protected:
    std::string enterVfo(const std::string& letters, const std::string& typed) {
        con.typeText(typed);
        prog->st.pendingCommand = letters;
        EnterVfoFrequency(*prog);
        return prog->st.pendingCommand;
    }

    struct Memory {
        std::string field, mode;
    };
    Memory enterMemory(const std::string& typed, const std::string& modeKey = "1") {
        con.typeText(typed);
        con.type(modeKey);
        Memory m;
        MemoryFrequencyPrompt(*prog, "CH 05", m.field, m.mode);
        return m;
    }
};

TEST_F(FrequencyEntryTest, VfoCommandsFromTypedText) {
    struct Case {
        const char* letters;
        std::string typed;  // keys, Enter included where the operator presses it
        const char* command;
    } cases[] = {
        {"FA", "144.52\r", "FA00144520000;"},
        {"FB", "1296.5\r", "FB01296500000;"},
        {"FA", "430.1250", "FA00430125000;"},   // eight characters end the entry
        {"FA", "50\r", ""},                     // below 100 MHz
        {"FA", "1000\r", ""},                   // exactly 1000 MHz is the low band, too long
        {"FA", "1000.5\r", "FA01000500000;"},
        {"FA", "144/52\r", "FA00144000000;"},   // the number stops at "/"
        {"FA", "144.5.2\r", "FA00144500000;"},  // and at a second point
        {"FA", "10000\r", ""},
        {"FA", "\r", ""},
        {"FA", ".\r", ""},
        {"FA", "144.5200", "FA00144520000;"},
        {"FA", "99.99995", "FA00100000000;"},   // half a unit rounds up, into the seventh digit
        {"FA", "99.99994\r", ""},               // less than half rounds down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(enterVfo(c.letters, c.typed), c.command);
    }
}

TEST_F(FrequencyEntryTest, VfoPromptEchoAndRefusedKeys) {
    con.type({"1", keys::kEscape, "4", "\b", keys::F(1), "4", "A", ".", "5"});
    con.type(keys::kEnter);
    prog->st.pendingCommand = "FB";
    con.then([&] {
        EXPECT_EQ(con.text(13, 2, 45), "ENTER VFO:B FREQUENCY (use one decimal pt) : ");
        EXPECT_EQ(con.text(13, 47, 6), "144.5 ");
        for (int col = 47; col <= 51; ++col) {
            EXPECT_EQ(con.at(13, col).fg, 15);
            EXPECT_EQ(con.at(13, col).bg, 3);
        }
    });
    con.type(keys::kEnter);  // not reached: the first Enter ended the entry
    EnterVfoFrequency(*prog);
    EXPECT_EQ(prog->st.pendingCommand, "FB00144500000;");
    EXPECT_EQ(con.beeps, 1);
    EXPECT_EQ(con.text(13), std::string(80, ' '));
    EXPECT_EQ(con.at(13, 1).bg, 3);
    EXPECT_EQ(con.fg(), 7);
    EXPECT_EQ(con.bg(), 0);
}

TEST_F(FrequencyEntryTest, KeysTypedBeforeThePromptAreDiscardedAndEveryLaterOneIsKept) {
    con.typeAhead("9");  // typed before the entry began
    con.type("1");
    con.typeAhead("4");  // typed while "1" was being echoed
    con.typeText("4.52\r");
    EXPECT_EQ(enterVfo("FA", ""), "FA00144520000;");
}

TEST_F(FrequencyEntryTest, MemoryFieldsFromTypedText) {
    radioReports(Info{});  // the radio on 144.390.0: field 01443900
    struct Case {
        std::string typed;
        const char* field;
    } cases[] = {
        {"1296.5\r", "12965000"},
        {"145.675\r", "01456750"},
        {"144.52\r", "01445200"},
        {"144.5234", "01445230"},  // the hundred-hertz digit is dropped
        {"1300.0\r", "01300000"},  // above the 1200 MHz band
        {"125\r", "12500000"},     // a low-band value beginning with 12 takes the 1200 MHz rule
        {"50\r", "01443900"},      // no usable value: the radio's field
        {"\r", "01443900"},
        {"10000\r", "01443900"},
        {"12.34565", "01234570"},  // 123457 units (half rounded up), then the "12" rule
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(enterMemory(c.typed).field, c.field);
    }
}

TEST_F(FrequencyEntryTest, MemoryModeQuestionMapsKeysAndIgnoresOthers) {
    const std::pair<const char*, const char*> modes[] = {
        {"1", "4"}, {"2", "2"}, {"3", "1"}, {"4", "3"}, {"5", "7"}};
    for (const auto& [key, digit] : modes) {
        SCOPED_TRACE(key);
        EXPECT_EQ(enterMemory("145\r", key).mode, digit);
    }

    con.typeText("145\r");
    con.type({"9", keys::kEscape, "0", keys::F(5), "5"});
    Memory m;
    MemoryFrequencyPrompt(*prog, "CH 05", m.field, m.mode);
    EXPECT_EQ(m.mode, "7");
    // The mode question stays for the caller to blank.
    EXPECT_EQ(con.text(13, 2, 56), "MODE:  (1) FM   (2) USB   (3) LSB   (4) CW   (5) CW-N  ?");
    EXPECT_EQ(con.at(13, 2).fg, 15);
    EXPECT_EQ(con.at(13, 2).bg, 3);
}

TEST_F(FrequencyEntryTest, MemoryPromptShowsItsLabelAndDiscardsOnlyBeforeTheMode) {
    con.type("1");
    con.then([&] {
        EXPECT_EQ(con.text(13, 1, 47), " CH 05 ENTER FREQUENCY (use one decimal pt) : 1");
    });
    con.typeText("45\r");
    con.typeAhead("3");  // typed before the mode question: thrown away
    con.type("0");       // refused; the next key, typed at once, is taken
    con.typeAhead("2");
    Memory m;
    MemoryFrequencyPrompt(*prog, "CH 05", m.field, m.mode);
    EXPECT_EQ(m.field, "01450000");
    EXPECT_EQ(m.mode, "2");
    EXPECT_EQ(con.beeps, 2);
}

TEST_F(FrequencyEntryTest, RadioFieldIsTakenWhenTheModeIsAnsweredAndTypedFieldIsKept) {
    radioReports(Info{});
    Info moved;
    moved.frequency = "00432100000";
    // While the mode question waits, the radio reports another frequency.
    con.typeText("50\r");
    con.then([&] { radioReports(moved); });
    con.type("1");
    Memory m;
    MemoryFrequencyPrompt(*prog, "", m.field, m.mode);
    EXPECT_EQ(m.field, "04321000");

    radioReports(Info{});
    con.typeText("1296.5\r");
    con.then([&] { radioReports(moved); });
    con.type("1");
    MemoryFrequencyPrompt(*prog, "", m.field, m.mode);
    EXPECT_EQ(m.field, "12965000");
}

TEST_F(FrequencyEntryTest, AMemoryEntryDoesNotLeakIntoAVfoEntry) {
    EXPECT_EQ(enterMemory("1296.5\r").field, "12965000");
    EXPECT_EQ(enterVfo("FA", "144.52\r"), "FA00144520000;");
    EXPECT_EQ(enterVfo("FA", "\r"), "");
}

}  // namespace
}  // namespace rp::test
