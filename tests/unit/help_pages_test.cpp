// The two help pages in rows 15-25.
#include "display/display.h"
#include "fixture.h"
#include "logbook/logbook.h"

namespace rp::test {
namespace {

struct Entry {
    int row, col;
    std::string text;
};

// Rows 15-25 as a page leaves them: its entries white on black, on rows blanked black on
// black.
struct Page {
    // Index 0 stands for row 15 and index 10 for row 25, so a screen row maps to row - 15.
    std::vector<std::string> text = std::vector<std::string>(11, std::string(80, ' '));
    // Colour map beside the text: 'w' where a cell's foreground must be 7, '.' where it must not
    // be.
    std::vector<std::string> white = std::vector<std::string>(11, std::string(80, '.'));
    // Each replacement is as long as what it removes, so every row stays 80 wide as long as the
    // entry ends by column 80. The entry at row 25, column 2, "ESC: RESET", fills offsets 1 to 10
    // of index 10 in both maps.
    explicit Page(const std::vector<Entry>& entries) {
        for (const Entry& e : entries) {
            text[size_t(e.row - 15)].replace(size_t(e.col - 1), e.text.size(), e.text);
            white[size_t(e.row - 15)].replace(size_t(e.col - 1), e.text.size(), e.text.size(), 'w');
        }
    }
};

const std::vector<Entry> kPage1 = {
    {15, 2, "F1:  FREQ SOURCE"},  {15, 30, "A KEY: SET VFO A"},      {15, 60, "S KEY: STEP ON/OFF"},
    {16, 2, "F2:  SPLIT ON/OFF"}, {16, 30, "B KEY: SET VFO B"},      {16, 60, "R KEY: READ S METER"},
    {17, 2, "F3:  M.CH SELECT"},  {17, 30, "C KEY: CTCSS ON/OFF"},   {17, 60, "T KEY: TONE ON/OFF"},
    {18, 2, "F4:  MODE SELECT"},  {18, 30, "D KEY: MAIN - SUB"},     {18, 60, "V KEY: VOICE"},
    {19, 2, "F5:  RIT ON/OFF"},   {19, 30, "F KEY: MEM FILES"},      {19, 60, "X KEY: BUSY CHECK"},
    {20, 2, "F6:  RIT DN"},       {20, 30, "L KEY: F.LOCK ON/OFF"},  {20, 60, "\x18 KEY: TUNING UP"},
    {21, 2, "F7:  RIT UP"},       {21, 30, "M KEY: MUTE ON/OFF"},    {21, 60, "\x19 KEY: TUNING DN"},
    {22, 2, "F8:  RIT CLEAR"},    {22, 30, "N KEY: TONE FREQ"},      {22, 60, "= KEY: A = B VFO"},
    {23, 2, "F9:  SCAN ON/OFF"},  {23, 30, "O KEY: SET OFFSET"},     {23, 60, "] KEY: CTCSS FREQ"},
    {24, 2, "F10: XMIT/RCVE"},    {24, 30, "P KEY: PROGRAM MEMORY"}, {24, 60, "/ KEY: AL ON/OFF"},
    {25, 2, "ESC: RESET"},        {25, 30, "Q KEY: QUIT"},           {25, 58, "PAGE DN: NEXT MENU"},
};

// Rows 22 to 25 have no entry here, so they must come out blank even after page 1 has filled them.
const std::vector<Entry> kPage2 = {
    {15, 1, "Z KEY: MODEL IDENTIFICATION"}, {15, 55, "ALT-A KEY: APPEND LOGBOOK"},
    {16, 55, "ALT-D KEY: DISPLAY LOGBOOK"}, {17, 55, "ALT-E KEY: LOGBOOK ENTRY"},
    {18, 55, "ALT-S KEY: SHELL TO DOS"},    {19, 55, "ALT-T KEY: DATE & TIME"},
    {20, 55, "ALT-V KEY: VIEW LOGBOOK"},    {21, 55, "  PAGE UP: FIRST MENU"},
};

void expectPage(const VirtualConsole& con, const Page& page) {
    for (int row = 15; row <= 25; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(con.text(row), page.text[size_t(row - 15)]);
        std::string white(80, '.');
        for (int col = 1; col <= 80; ++col) {
            const Cell& c = con.at(row, col);
            // Spaces inside an entry count as white too, which the text comparison alone could not
            // tell from blanked cells.
            if (c.fg == 7) white[size_t(col - 1)] = 'w';
            EXPECT_EQ(c.bg, 0);
        }
        EXPECT_EQ(white, page.white[size_t(row - 15)]);
    }
}

TEST_F(ProgramTest, EachHelpPageLeavesNothingOfTheOtherAndRowTwentyFiveDoesNotScroll) {
    startOnCom1();  // the panel and page 1
    std::vector<std::string> top;
    for (int row = 1; row <= 14; ++row) top.push_back(con.text(row));
    const Page page1(kPage1);
    const Page page2(kPage2);

    // The second round draws page 2 over a page 1 that came from ShowHelpPage1 rather than from
    // the start.
    for (int round = 0; round < 2; ++round) {
        ShowHelpPage2(*prog);
        expectPage(con, page2);
        EXPECT_EQ(con.fg(), 7);
        EXPECT_EQ(con.bg(), 0);
        ShowHelpPage1(*prog);
        expectPage(con, page1);
        // Page 1 also leaves the cursor and colours at fixed values, unlike the 7 on 0 checked
        // after page 2.
        EXPECT_EQ(con.row(), 5);
        EXPECT_EQ(con.col(), 23);
        EXPECT_EQ(con.fg(), 7);
        EXPECT_EQ(con.bg(), 1);
    }
    // A scroll caused by writing on row 25 would have shifted these rows up.
    for (int row = 1; row <= 14; ++row) EXPECT_EQ(con.text(row), top[size_t(row - 1)]) << "row " << row;
}

TEST_F(ProgramTest, PageOneWritesOverRowTwentyFiveWithoutBlankingIt) {
    con.locate(25, 1);
    con.print(std::string(80, '#'));
    ShowHelpPage1(*prog);
    // Cells outside the entries keep their '#': "ESC: RESET" covers columns 2 to 11, and the last
    // entry covers 58 to 75, leaving five marks up to column 80.
    EXPECT_EQ(con.text(25, 1, 1), "#");
    EXPECT_EQ(con.text(25, 2, 12), "ESC: RESET##");
    EXPECT_EQ(con.text(25, 58, 23), "PAGE DN: NEXT MENU#####");
    // The control codes 0x18 and 0x19 must each take one cell as a character.
    EXPECT_EQ(con.text(20, 60, 2), "\x18 ");
    EXPECT_EQ(con.text(21, 60, 2), "\x19 ");
}

}  // namespace
}  // namespace rp::test
