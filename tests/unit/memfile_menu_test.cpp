// The memory-file menu, the file-name dialog and what the load shows.
#include "memfile_fixture.h"
#include "memfiles/memfiles.h"

namespace rp::test {
namespace {

// Drives the memory-file menu and its file-name dialog with scripted keys and compares the screen
// cells, colours and beeps they leave. A check given to con.then runs at its place between the
// keys, so it sees the screen as it stands while the program waits for the next one. What must
// hold after the menu or dialog has returned is checked after the call. Rows and columns count
// from 1.
struct Drawn {
    int row, col;
    std::string text;
    int fg;
};

// Compares cell by cell, so that a failure names the column where a coloured field begins or ends
// wrongly.
void expectColours(VirtualConsole& con, int row, int col, int len, int fg, int bg) {
    for (int i = 0; i < len; ++i) {
        EXPECT_EQ(con.at(row, col + i).fg, fg) << "column " << col + i;
        EXPECT_EQ(con.at(row, col + i).bg, bg) << "column " << col + i;
    }
}

TEST_F(MemFileTest, MenuShowsItsFourChoicesIgnoresOtherKeysAndReturnsOnFour) {
    con.type({"x", keys::F(1), "5", "0", keys::kEnter});
    con.then([&] {
        EXPECT_EQ(con.text(18, 28, 20), "(1) Load Memory File");
        EXPECT_EQ(con.text(19, 28, 22), "(2) Create Memory File");
        EXPECT_EQ(con.text(20, 28, 22), "(3) Modify Memory File");
        EXPECT_EQ(con.text(21, 28, 10), "(4) Return");
        expectColours(con, 18, 28, 20, 7, 0);
        EXPECT_EQ(con.text(25, 1, 75), std::string(75, ' '));
        // Nothing typed was echoed.
        for (int r = 14; r <= 24; ++r) {
            if (r < 18 || r > 21) {
                EXPECT_EQ(con.text(r), kBlankLine) << "row " << r;
            }
        }
    });
    con.type("4");
    EXPECT_EQ(runMenu(), "returned");
    EXPECT_TRUE(link.writes.empty());
    EXPECT_EQ(con.text(14), kBlankLine);
    expectColours(con, 14, 1, 80, 0, 0);
}

TEST_F(MemFileTest, TheTypedNameIsTrimmedCutToEightCharactersAndGetsStr) {
    // The cut to eight characters comes before the test for a dot: abcdefgh.x loses its dot and is
    // accepted, while a.b in the next test is asked again. An empty name is accepted too and gives
    // .str.
    const std::pair<const char*, const char*> cases[] = {
        {"repeaters", "repeater.str"},
        {"abcdefgh.x", "abcdefgh.str"},
        {"  club  ", "club.str"},
        {"", ".str"},
    };
    for (const auto& [typed, name] : cases) {
        SCOPED_TRACE(typed);
        typeName(typed);
        EXPECT_TRUE(AskMemoryFileName(*prog));
        EXPECT_EQ(prog->st.currentFileName, name);
        // The name is padded with blanks to 14 columns, which with the 15 of the label fill the 29
        // coloured ones; a shorter name thus leaves nothing of a longer one behind.
        EXPECT_EQ(con.text(12, 28, 29), "DATABASE FILE: " + std::string(name) + std::string(14 - std::string(name).size(), ' '));
        expectColours(con, 12, 28, 29, 15, 1);
        // The empty channel table is drawn and the prompt line is blank again.
        EXPECT_EQ(con.text(14, 1, 2), "00");
        EXPECT_EQ(con.text(13), kBlankLine);
    }
}

TEST_F(MemFileTest, ANameWithADotIsAskedAgainAndNStartsTheDialogOver) {
    con.typeText("a.b");
    con.type(keys::kEnter);
    con.then([&] {
        EXPECT_EQ(con.text(13, 2, 48), "FILENAME  ( .str extension will be appended ) ? ");
        expectColours(con, 13, 2, 48, 15, 3);
        EXPECT_EQ(con.beeps, 2);  // the prompt came again with its beep
    });
    typeName("longname", "n");
    con.then([&] {
        // "N": the name shown before is erased, and the name is asked again.
        EXPECT_EQ(con.text(12, 28, 29), "DATABASE FILE:" + std::string(15, ' '));
        EXPECT_EQ(con.text(13, 2, 48), "FILENAME  ( .str extension will be appended ) ? ");
    });
    typeName("x", keys::kEscape);
    EXPECT_FALSE(AskMemoryFileName(*prog));
    EXPECT_TRUE(prog->st.nameAborted);
    // The name is stored before the acceptance question, so Escape leaves x.str here; callers have
    // to go by the return value or nameAborted.
    EXPECT_EQ(prog->st.currentFileName, "x.str");
}

TEST_F(MemFileTest, TheAcceptanceQuestionFillsThePromptLine) {
    typeName("club", "");
    con.then([&] {
        EXPECT_EQ(con.text(13), " ACCEPT FILENAME    Y/N ?                                    PRESS ESC TO ABORT ");
        expectColours(con, 13, 1, 80, 15, 3);
        EXPECT_EQ(con.text(12, 43, 8), "club.str");
    });
    // No answer was scripted, so the dialog runs out of keys while it waits at the question, and
    // that ends the call with ScriptEnded.
    EXPECT_THROW(AskMemoryFileName(*prog), ScriptEnded);
}

TEST_F(MemFileTest, EscapeAtTheAcceptanceQuestionLeavesTheMenuWithNothingLoaded) {
    // The file exists and has a record for slot 5, so a slot 5 still empty at the end shows that
    // Escape came before the load.
    writeFile("club.str", fileWith(5, "0, ,05,00146940000,4,0,1,08,2,club repeater\r\n"));
    con.type("1");
    con.then([&] {
        // The choices are gone once one was made.
        for (int r = 18; r <= 21; ++r) EXPECT_EQ(con.text(r), kBlankLine);
    });
    typeName("club", keys::kEscape);
    EXPECT_EQ(runMenu(), "returned");
    EXPECT_TRUE(link.writes.empty());
    EXPECT_TRUE(prog->st.channelTable[5].channel.empty());
}

TEST_F(MemFileTest, TheLoadShowsTheFileOpenedAndClosedAndEveryChannelInItsPlace) {
    writeFile("club.str",
              "0, ,00,00144200000,2,0,0,01,0,\r\n"
              "0, ,09,00146940000,4,0,1,08,2,rpt\r\n"
              "0, ,10,00145500000,4,0,0,01,1,\r\n"
              "0, ,29,01296100000,7,0,0,01,0,\r\n"
              "0, ,,000,,0,,,,\r\n"
              "0, ,35,00145000000,4,0,0,01,0,off the table\r\n"
              "0, ,15,92345000000,9,0,1,08,5,odd\r\n");
    con.type("1");
    typeName("club");
    con.then([&] {
        EXPECT_EQ(con.text(13, 1, 25), " PRESS ANY KEY TO RESUME ");
        EXPECT_EQ(con.text(13, 58, 23), " club.str : CLOSED     ");
        expectColours(con, 13, 1, 25, 15, 4);
        // Only 19 columns have the message colours: the blank, club.str, the closing text and one
        // blank more. The four columns after them are compared as text alone.
        expectColours(con, 13, 58, 19, 15, 4);
        EXPECT_EQ(con.beeps, 4);  // name prompt, acceptance question, then two
        // Channels stand in three blocks of ten, starting at columns 1, 27 and 55, with the row 14
        // plus the last digit. Channel 15 is therefore in the second block at row 19, its text
        // from column 30. Of the fields, mode 4 shows as FM, shift 2 as a minus and 0 as S, and
        // tone 08 appears only when the digit before it is 1.
        const Drawn drawn[] = {
            {14, 1, "00", 14}, {23, 1, "09", 14}, {14, 27, " 10", 14}, {23, 55, " 29", 14},
            {14, 3, " 144.200.0 USB S     ", 11},
            {23, 3, " 146.940.0 FM - T 08", 11},
            {14, 30, " 145.500.0 FM +     ", 11},
            {23, 58, " 1296.100.0 CW-N S   ", 11},
            // Unusual values stand as they are in the record.
            {19, 30, " 92345000000 9 5     ", 11},
        };
        for (const auto& d : drawn) {
            SCOPED_TRACE(d.text);
            EXPECT_EQ(con.text(d.row, d.col, int(d.text.size())), d.text);
            expectColours(con, d.row, d.col, int(d.text.size()), d.fg, 0);
        }
    });
    con.type(" ");
    EXPECT_EQ(runMenu(), "returned");
    // The records without a place in the table were sent all the same.
    ASSERT_EQ(link.writes.size(), 7u);
    // With no channel and no mode, only the frequency 000 and the 0 of the sixth field are left to
    // send.
    EXPECT_EQ(link.writes[4], "MW0 0000;\r");
    EXPECT_EQ(link.writes[5], "MW0 3500145000000400010;\r");
    EXPECT_EQ(prog->st.lastSlot, 7);
    EXPECT_EQ(con.text(13), kBlankLine);
}

TEST_F(MemFileTest, AnEmptyFileSendsNothingAndLeavesTheLoadCounterAtSlotZero) {
    writeFile("a.str", "");
    con.type("1");
    typeName("a");
    // An empty file goes through the same display as a full one and waits for a key too, hence the
    // blank typed next.
    con.then([&] { EXPECT_EQ(con.text(13, 58, 19), " a.str : CLOSED    "); });
    con.type(" ");
    EXPECT_EQ(runMenu(), "returned");
    EXPECT_TRUE(link.writes.empty());
    EXPECT_EQ(prog->st.lastSlot, 0);
}

}  // namespace
}  // namespace rp::test
