// The channel editor of the create and modify operations.
#include <algorithm>
#include <filesystem>

#include "memfile_fixture.h"
#include "memfiles/memfiles.h"

namespace rp::test {
namespace {

const std::string kCreatePrompt = "ENTER MEMORY CHANNEL # (enter 2 digits  <S> to save  <ESC> to abort) ?";

class EditorTest : public MemFileTest {
protected:
    const MemoryChannelRecord& slot(int n) { return prog->st.channelTable[n]; }
    // Create "t.str", channel 05 on 146.94 MHz FM, minus offset, tone on: the tone number is
    // asked next.
    void typeUpToTheToneNumber() {
        con.type("2");
        typeName("t");
        con.typeText("05146.94");
        con.type({keys::kEnter, "1", "2", "1"});
    }
    // The notes "x" and Escape at the channel prompt; the tone number that channel 05 got.
    std::string toneNumberStored() {
        // Runs the whole queued script, earlier checks included, so a test calls this after it has
        // queued everything else. Escape leaves without saving, so the values are read from the
        // table and not from a file.
        con.typeText("x");
        con.type({keys::kEnter, keys::kEscape});
        EXPECT_EQ(runMenu(), "returned");
        EXPECT_EQ(slot(5).notes, "x");
        return slot(5).toneNumber;
    }
};

TEST_F(EditorTest, ACreatedFileWithOneRepeaterChannelLoadsBackAsThirtyMemoryWrites) {
    con.type("2");
    typeName("club");
    typeRepeater();
    con.then([&] {
        EXPECT_EQ(con.text(19, 3, 20), " 146.940.0 FM - T 08");
        EXPECT_EQ(con.text(13, 2, 70), kCreatePrompt);
    });
    con.type("S");
    ASSERT_EQ(runMenu(), "returned");
    EXPECT_EQ(readFile("club.str"), fileWith(5, kRepeaterLine));
    EXPECT_EQ(prog->st.lastSlot, 30);
    EXPECT_TRUE(link.writes.empty());  // editing sends nothing

    scriptLoad("club");
    ASSERT_EQ(runMenu(), "returned");
    std::vector<std::string> expected(30, kEmptyWrite);
    // The write is the file line's fields joined in order, without the commas and the notes: 05,
    // 00146940000, 4, 0, 1, 08, 2.
    expected[5] = "MW0 0500146940000401082;\r";
    EXPECT_EQ(link.writes, expected);
}

TEST_F(EditorTest, ChannelsZeroToTwentyNineAreTakenAndThirtyIsAskedAgain) {
    con.type("2");
    typeName("set");
    // "x" and F2 are passed over without a beep, while 30 is refused by asking again, which gives
    // the fourth beep.
    con.type({"x", keys::F(2), "3", "0"});
    con.then([&] {
        EXPECT_EQ(con.beeps, 4);  // name, acceptance, the prompt, and the prompt again
        EXPECT_EQ(con.text(13, 2, 70), kCreatePrompt);
    });
    // The channels are typed as 29, 00, 12 but saved in slot order, so 00 is the file's first
    // line. The mode key is not the stored mode number: key 1 is saved as 4, key 2 as 2 and key 5
    // as 7.
    typeChannel("29", "145.5", "1", "1", "0", "", "");
    typeChannel("00", "144.2", "2", "", "", "", "usb");
    typeChannel("12", "1296.1", "5", "", "", "", "");
    // The table stands in three columns of ten slots from row 14 down, so slot n is at row 14 + n
    // % 10: slot 12 at row 16 in the second column, slot 29 at row 23 in the third.
    con.then([&] {
        EXPECT_EQ(con.text(14, 3, 18), " 144.200.0 USB S  ");
        EXPECT_EQ(con.text(23, 58, 20), " 145.500.0 FM +     ");
        EXPECT_EQ(con.text(16, 30, 20), " 1296.100.0 CW-N S  ");
    });
    con.type("s");
    ASSERT_EQ(runMenu(), "returned");
    const std::string file = readFile("set.str");
    EXPECT_NE(file.find("0, ,29,00145500000,4,0,0,01,1,\r\n"), std::string::npos);  // FM, tone off: 01
    EXPECT_EQ(file.substr(0, 33), "0, ,00,00144200000,2,0,0,01,0,usb");          // not FM: 0, 0, 01
    EXPECT_NE(file.find("0, ,12,01296100000,7,0,0,01,0,\r\n"), std::string::npos);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 30);
}

TEST_F(EditorTest, RefusedToneNumbersWaitSilentlyForTwoNewKeys) {
    typeUpToTheToneNumber();
    con.then([&] { EXPECT_EQ(con.text(13, 1, 34), " ENTER TONE NUMBER:  (01 - 38)   ?"); });
    const int beepsAtTonePrompt = 8;  // name, acceptance, channel, frequency, mode, offset, tone, number
    // Above the range, below it, and a letter in either place. Each pair is used up whole: if just
    // the "a" of "a1" were dropped, the 1 would join the 3 of "38" and 13 would be stored.
    for (const char* refused : {"39", "00", "1a", "a1"}) {
        con.typeText(refused);
        con.then([&] {
            EXPECT_EQ(con.beeps, beepsAtTonePrompt);
            EXPECT_EQ(con.text(13, 1, 34), " ENTER TONE NUMBER:  (01 - 38)   ?");
        });
    }
    con.typeText("38");
    EXPECT_EQ(toneNumberStored(), "38");
}

TEST_F(EditorTest, TheTwoKeysTypedHardBehindARefusedToneNumberAreTaken) {
    typeUpToTheToneNumber();
    con.typeAhead("5");  // typed before the tone number was asked: thrown away
    con.typeText("39");  // refused
    // Keys waiting when the question is first asked are thrown away, but a refusal keeps them, so
    // 0 and 8 make the 08 that is stored.
    con.typeAhead("0");  // already typed when the refusal came
    con.typeAhead("8");
    EXPECT_EQ(toneNumberStored(), "08");
}

TEST_F(EditorTest, NotesAreCutToSeventyAndCommasBecomeBlanksAndASecondEntryReplacesTheFirst) {
    con.type("2");
    typeName("n");
    const std::string eighty = std::string(40, 'a') + std::string(40, 'b');
    typeChannel("07", "145.5", "2", "", "", "", eighty);
    // This has to be checked between the two entries, because the second one overwrites slot 7. Of
    // the eighty letters the 40 a's and 30 b's remain.
    con.then([&] { EXPECT_EQ(slot(7).notes, eighty.substr(0, 70)); });
    typeChannel("07", "145.6", "3", "", "", "", "a,b");
    con.type(keys::kEscape);
    ASSERT_EQ(runMenu(), "returned");
    EXPECT_EQ(slot(7).notes, "a b");
    EXPECT_EQ(slot(7).frequency, "01456000");
    EXPECT_EQ(slot(7).mode, "1");
}

// A note whose first character past its blanks is a double quote would open a quoted field in
// the file, read up to the next double quote across the records behind it: the editor makes that
// quote an apostrophe. A double quote further on is kept; every note loads back as saved.
TEST_F(EditorTest, NotesWithDoubleQuotesSaveAndLoadBackAsTheyWereStored) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"\"club\" repeater", "'club\" repeater"},
        {"  \"open", "  'open"},
        {"say \"hi\"", "say \"hi\""},
        {"\"", "'"},
    };
    con.type("2");
    typeName("q");
    int slotNo = 10;
    for (const auto& c : cases) typeChannel(std::to_string(slotNo++), "145.5", "2", "", "", "", c.typed);
    typeChannel("20", "145.6", "2", "", "", "", "last");
    con.type("S");
    ASSERT_EQ(runMenu(), "returned");
    slotNo = 10;
    for (const auto& c : cases) EXPECT_EQ(slot(slotNo++).notes, c.stored) << c.typed;

    prog->st.channelTable = ChannelTable{};
    scriptLoad("q");
    ASSERT_EQ(runMenu(), "returned");
    slotNo = 10;
    for (const auto& c : cases) {
        // Loading drops the blanks at the start of a field, as ever.
        const std::string stored = c.stored;
        EXPECT_EQ(slot(slotNo).notes, stored.substr(stored.find_first_not_of(' '))) << c.typed;
        EXPECT_EQ(slot(slotNo++).frequency, "01455000") << c.typed;
    }
    EXPECT_EQ(slot(20).notes, "last");
    EXPECT_EQ(slot(20).frequency, "01456000");
}

TEST_F(EditorTest, EscapeLeavesTheEditsInTheTableAndWritesNoFile) {
    con.type("2");
    typeName("gone", keys::kEscape);
    EXPECT_EQ(runMenu(), "returned");
    con.type("2");
    typeName("gone");
    typeRepeater();
    con.type(keys::kEscape);
    EXPECT_EQ(runMenu(), "returned");
    EXPECT_FALSE(std::filesystem::exists("gone.str"));
    EXPECT_EQ(slot(5).notes, "club repeater");
    // After Escape lastSlot is still the channel edited last, where the save of a create leaves
    // 30.
    EXPECT_EQ(prog->st.lastSlot, 5);
}

TEST_F(EditorTest, SAfterOneDigitSavesAtOnceAndTheNextEditorStartsAfresh) {
    con.type("2");
    typeName("one");
    con.type({"1", "S"});
    ASSERT_EQ(runMenu(), "returned");
    EXPECT_EQ(readFile("one.str"), fileWith(-1, ""));
    con.type("2");
    typeName("two");
    typeChannel("25", "145.5", "2", "", "", "", "");
    con.type("S");
    ASSERT_EQ(runMenu(), "returned");
    EXPECT_EQ(slot(25).channel, "25");
    // The 1 typed before S must not linger: joined to the 2 of "25" it would have given channel
    // 12.
    EXPECT_TRUE(slot(12).channel.empty());
}

TEST_F(EditorTest, CreateAfterALoadKeepsTheLoadedChannels) {
    writeFile("club.str", fileWith(5, kRepeaterLine));
    scriptLoad("club");
    ASSERT_EQ(runMenu(), "returned");
    con.type("2");
    typeName("new");
    con.then([&] { EXPECT_EQ(con.text(19, 3, 20), std::string(20, ' ')); });  // the table starts empty
    typeChannel("10", "144.2", "2", "", "", "", "");
    con.type("S");
    ASSERT_EQ(runMenu(), "returned");
    // Slots that were loaded empty are saved with five zeros for the frequency, where kEmptyLine
    // has three, so fileWith() cannot build this text.
    std::string expected;
    for (int i = 0; i < 30; ++i) {
        if (i == 5) expected += kRepeaterLine;
        else if (i == 10) expected += "0, ,10,00144200000,2,0,0,01,0,\r\n";
        else expected += "0, ,,00000,,0,,,,\r\n";
    }
    EXPECT_EQ(readFile("new.str"), expected);
}

TEST_F(EditorTest, ModifySendsTheFileFirstAndNoneOfTheEdits) {
    writeFile("club.str", fileWith(5, kRepeaterLine));
    con.type("3");
    typeName("club");
    con.type(" ");
    con.then([&] {
        EXPECT_EQ(link.writes.size(), 30u);
        EXPECT_EQ(con.text(19, 3, 20), " 146.940.0 FM - T 08");
    });
    typeChannel("05", "145.5", "2", "", "", "", "now usb");
    con.type("S");
    ASSERT_EQ(runMenu(), "returned");
    EXPECT_EQ(link.writes.size(), 30u);
    EXPECT_EQ(prog->st.lastSlot, 5);  // the modify's save leaves it
    const std::string file = readFile("club.str");
    // Five slots that were loaded empty come first, each a line of 19 bytes with its five zeros,
    // so slot 5 starts at byte 95.
    EXPECT_EQ(file.substr(5 * 19, 38), "0, ,05,00145500000,2,0,0,01,0,now usb\r");
}

}  // namespace
}  // namespace rp::test
