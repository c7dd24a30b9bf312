// The completion pass: every status field of the display window repainted from the last
// information reply, the busy flash, the S-meter bar, the tone texts and the notes of the
// memory channel, with the cursor and colours of an interrupted dialog kept.
#include "display/display.h"
#include "display_cells.h"

namespace rp::test {
namespace {

// Stands at column 37 of the line in use: row 4, 5 or 6 for function digit 0, 1 or 2. The lines
// not in use hold two blanks there.
const std::string kPointer = "\x10";

// The 37 characters carry no separators, so a field is known by its position alone. Painted cells
// and stored digits are both compared, to tell a wrong cut from wrong painting.
TEST_F(DisplayTest, TheExampleInformationReplyPaintsEveryField) {
    feedInfo(Info{});  // VFO A, 144.390.0, FM, tone 08 on, simplex, receiving
    expectSpans(con, {
                         {4, 32, "FM   ", 14, 0},
                         {4, 37, kPointer, 11, 0},
                         {5, 37, "  ", 11, 0},
                         {6, 37, "  ", 11, 0},
                         {4, 39, "VFO ", 15, 0},
                         {4, 43, "A  - ", 11, 0},
                         {4, 48, "144.390.0", 15, 0},
                         {5, 8, "05000", 15, 0},
                         blankSpan(5, 19, 1),
                         {5, 20, "simplex", 15, 0},
                         blankSpan(5, 27, 1),
                         blankSpan(5, 61, 9),
                         {2, 61, "SUB RX S-METER", 15, 0},
                         blankSpan(3, 44, 5),
                         blankSpan(3, 60, 16),
                         {8, 5, "RCVE", 10, 0},
                         blankSpan(8, 27, 4),
                         blankSpan(8, 45, 4),
                         blankSpan(8, 51, 3),
                         {8, 66, "TONE", 12, 0},
                         {8, 70, " 88.5", 11, 0},
                     });
    const RadioStatus& s = prog->st.status;
    EXPECT_EQ(s.frequencyDigits, "00144390000");
    // Eight digits from the second of the eleven on: 00144390000 without its first digit and its
    // last two gives 01443900, down to the hundreds of hertz.
    EXPECT_EQ(s.frequencyField, "01443900");
    EXPECT_EQ(s.modeDigit, "4");
    EXPECT_EQ(s.functionDigit, "0");
    EXPECT_EQ(s.memoryChannel, "00");
    EXPECT_EQ(s.splitFlag, "0");
    EXPECT_EQ(s.toneFlag, "1");
    EXPECT_EQ(s.toneNumber, "08");
    EXPECT_EQ(s.offsetDigit, "0");
    EXPECT_EQ(s.ritFlag, "0");
    EXPECT_EQ(con.text(13), std::string(80, ' '));  // no notes outside memory mode
}

// The digits count hertz. 01294500000 splits into 01294, 500 and 000; the megahertz lose their
// leading zeros and the last group keeps one digit, giving 1294.500.0.
TEST_F(DisplayTest, FrequencyTexts) {
    const struct {
        std::string frequency, text;
    } cases[] = {
        {"00144390000", "144.390.0"},
        {"01294500000", "1294.500.0"},
        {"00440000000", "440.000.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequency);
        Info info;
        info.frequency = c.frequency;
        feedInfo(info);
        EXPECT_EQ(prog->st.status.frequencyText, c.text);
        EXPECT_EQ(con.text(4, 48, int(c.text.size())), c.text);
    }
    EXPECT_EQ(buildFrequencyText("", ""), "..");
}

TEST_F(DisplayTest, VfoBAndMemoryLinesAndTheLinesLeftBehind) {
    // The memory reply further down names this slot, channel 05. The notes are set before the VFO
    // passes, which must leave row 13 alone.
    prog->st.channelTable[5].notes = "LOCAL REPEATER";
    Info vfoA;
    feedInfo(vfoA);
    Info vfoB;
    vfoB.function = "1";
    vfoB.mode = "2";
    vfoB.frequency = "00432100000";
    feedInfo(vfoB);
    expectSpans(con, {
                         {5, 32, "USB  ", 14, 0},
                         {5, 37, kPointer, 11, 0},
                         {4, 37, "  ", 11, 0},
                         {5, 39, "VFO ", 15, 0},
                         {5, 43, "B  - ", 11, 0},
                         {5, 48, "432.100.0", 15, 0},
                         // VFO A's line keeps what it last showed.
                         {4, 32, "FM   ", 14, 0},
                         {4, 48, "144.390.0", 15, 0},
                     });
    EXPECT_EQ(con.text(13), std::string(80, ' '));

    Info memory;
    memory.function = "2";
    memory.channel = "05";
    memory.mode = "3";
    memory.frequency = "00145250000";
    feedInfo(memory);
    // The notes take 14 columns from column 2, and blanks fill the other 65 up to column 80. Those
    // blanks are 3 on 3, so they need spans of their own.
    expectSpans(con, {
                         {6, 32, "CW   ", 14, 0},
                         {6, 37, kPointer, 11, 0},
                         {5, 37, "  ", 11, 0},
                         {6, 39, "M.CH ", 15, 0},
                         {6, 44, "05 -", 11, 0},
                         {6, 48, "145.250.0", 15, 0},
                         {13, 1, " ", 3, 3},
                         {13, 2, "LOCAL REPEATER", 15, 3},
                         {13, 16, std::string(65, ' '), 3, 3},
                         {5, 32, "USB  ", 14, 0},
                     });

    Info empty = memory;  // a channel that holds nothing; slot 75 names no slot
    empty.channel = "75";
    empty.frequency = "00000000000";
    feedInfo(empty);
    // A frequency of zeros leaves bare dots in colour 7, and a channel without a slot clears row
    // 13, so the notes of channel 05 do not stay beside channel 75.
    expectSpans(con, {
                         {6, 39, "M.CH ", 15, 0},
                         {6, 44, "75 -", 11, 0},
                         {6, 48, "   .   .                    ", 7, 0},
                         {6, 32, "CW   ", 14, 0},
                         {13, 1, std::string(80, ' '), 3, 3},
                     });
}

TEST_F(DisplayTest, SplitRitScanTransmitAndTheOffsetMarksGoOnAndOff) {
    Info on;
    on.split = "1";
    on.ritOn = "1";
    // The RIT digits are hertz: 120 / 1000 gives 0.12, shown with its sign as "+0.12 KHZ", nine
    // columns wide.
    on.rit = "+0120";
    on.scan = "1";
    on.tx = "1";
    on.offset = "2";
    feedInfo(on);
    expectSpans(con, {
                         {3, 44, "SPLIT", 12, 0},
                         {8, 51, "RIT", 12, 0},
                         {5, 61, "+0.12 KHZ", 15, 0},
                         {8, 45, "SCAN", 10, 0, true},
                         {8, 5, "XMIT", 12, 0},
                         {5, 19, "- offset", 15, 0},
                         blankSpan(5, 27, 1),
                     });
    Info plus;
    plus.offset = "1";
    feedInfo(plus);
    expectSpans(con, {
                         blankSpan(3, 44, 5),
                         blankSpan(8, 51, 3),
                         blankSpan(5, 61, 9),
                         blankSpan(8, 45, 4),
                         {8, 5, "RCVE", 10, 0},
                         {5, 19, "+ offset", 15, 0},
                     });
    // An offset digit other than 0, 1 or 2 has no text, and all nine columns are blanked so that
    // "+ offset" does not linger.
    Info unknown;
    unknown.offset = "7";
    feedInfo(unknown);
    expectSpan(con, blankSpan(5, 19, 9));
}

TEST_F(DisplayTest, TheBusyMarkShowsDuringThePauseOnly) {
    feedInfo(Info{});
    std::vector<Span> seen;
    // The mark is erased before feed returns, so it has to be copied from inside the pause. The
    // colours are those of its first cell.
    watchPauses([&](int) { seen.push_back({8, 27, con.text(8, 27, 4), con.at(8, 27).fg, con.at(8, 27).bg}); });
    feed("BY1;");
    // ASSERT rather than EXPECT, because seen[0] below needs the entry that this pause pushed.
    ASSERT_EQ(pauses, std::vector<int>{700});
    EXPECT_EQ(seen[0].text, "BUSY");
    EXPECT_EQ(seen[0].fg, 14);
    EXPECT_EQ(seen[0].bg, 0);
    expectSpan(con, blankSpan(8, 27, 4));
    // The flash uses the reply up; if it were kept, the mark would flash again in a pass started
    // by some other reply.
    EXPECT_EQ(prog->st.status.lastBusyReply, "");
    // The same pass repainted the rest from the last information reply.
    EXPECT_EQ(con.text(4, 39, 18), "VFO A  - 144.390.0");

    seen.clear();
    feed("BY0;");
    EXPECT_EQ(seen[0].text, "    ");
}

TEST_F(DisplayTest, AMeterReadingOfTenDrawsTheBarDuringItsPause) {
    feedInfo(Info{});
    std::string bar;
    std::vector<int> colours;
    watchPauses([&](int steps) {
        // A meter pass pauses twice, 700 steps and then 550 with the bar on the screen. Without
        // this line the first pause would add ten colours read before the bar is drawn.
        if (steps != 550) return;
        bar = con.text(3, 60, 16);
        for (int col = 60; col < 70; ++col) colours.push_back(con.at(3, col).fg);
    });
    feed("SM0010;");
    EXPECT_EQ(pauses, (std::vector<int>{700, 550}));
    EXPECT_EQ(bar, "//////////      ");
    EXPECT_EQ(colours, (std::vector<int>{15, 15, 15, 15, 15, 15, 15, 12, 12, 12}));
    expectSpan(con, blankSpan(3, 60, 16));

    feed("BY0;");  // a later reply of another kind draws no bar
    EXPECT_EQ(pauses, (std::vector<int>{700, 550, 700}));
    expectSpan(con, blankSpan(3, 60, 16));

    bar.clear();
    // Thirty marks from column 60 would reach column 89, but the row ends at 80: the bar fills 60
    // to 80, and row 4 must keep its grey edge.
    feed("SM0030;");  // the bar stays on its row
    EXPECT_EQ(bar, std::string(16, '/'));
    EXPECT_EQ(con.text(3, 76, 5), "/////");
    EXPECT_EQ(con.text(4, 1, 3), std::string(3, ' '));
    EXPECT_EQ(con.at(4, 1).bg, 7);
}

TEST_F(DisplayTest, ToneTextsAndTheToneShownOnceAfterCtcssIsSwitchedOn) {
    feedInfo(Info{});
    EXPECT_EQ(con.text(8, 70, 6), " 88.5 ");
    Info tone1;
    tone1.toneNumber = "01";
    feedInfo(tone1);
    // All six columns are compared because " 67" is shorter than the " 88.5" it replaces: blanks
    // must cover the old ".5".
    expectSpan(con, {8, 70, " 67   ", 11, 0});

    // The flag is text, not a number. While it is "1", a CN reply shows its tone at column 37
    // (slot 12 gives 100), and the pass sets it back to "0".
    prog->st.toneShowPending = "1";
    feed("CN12;");
    expectSpan(con, {8, 37, " 100", 11, 0});
    EXPECT_EQ(prog->st.toneShowPending, "0");

    Info off;
    off.toneOn = "0";
    feedInfo(off);
    expectSpan(con, blankSpan(8, 66, 10));

    std::array<double, 39> table{};
    table[2] = 71.9;
    table[38] = 250.3;
    EXPECT_EQ(toneText(table, 2), " 71.9");
    EXPECT_EQ(toneText(table, 38), " 250.3");
    // The table has slots 0 to 38, but a two-digit tone number can reach 99. Indexes 39 and 99
    // must give the text of zero without a read past the end.
    for (long index : {0L, 39L, 99L}) EXPECT_EQ(toneText(table, index), " 0");
}

TEST_F(DisplayTest, TheCursorAndColoursOfAWaitingDialogAreKept) {
    feedInfo(Info{});
    Info memory;
    memory.function = "2";
    struct Case {
        std::string line;  // what the dialog has written on the prompt line from column 1
        int fg, bg;
    };
    // The first line leaves the cursor in mid-row; the second fills all 80 columns, so the wrap to
    // the next row is still pending. Foreground 15 + 16 must come back as 31, not cut down to 15.
    for (const Case& c : {Case{" FREQUENCY: 14", 15, 3}, Case{std::string(80, 'x'), 15 + 16, 4}}) {
        SCOPED_TRACE(c.line);
        con.locate(13, 1);
        con.color(c.fg, c.bg);
        con.print(c.line);
        const int row = con.row(), col = con.col();
        // The wrap still to come belongs to the cursor as much as its place does: restoring row
        // and column alone would send the "y" below to the wrong cell.
        const bool pending = con.screen().pending();
        feedInfo(memory);  // in memory mode the pass also rewrites the prompt line
        EXPECT_EQ(con.row(), row);
        EXPECT_EQ(con.col(), col);
        EXPECT_EQ(con.screen().pending(), pending);
        EXPECT_EQ(con.fg(), c.fg);
        EXPECT_EQ(con.bg(), c.bg);
    }
    // Still pending after column 80: the next character goes to row 14, column 1.
    con.print("y");
    EXPECT_EQ(con.text(14, 1, 1), "y");
}

}  // namespace
}  // namespace rp::test
