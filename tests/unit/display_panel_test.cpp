// The fixed picture of the radio's front panel.
#include "display/display.h"
#include "display_cells.h"

namespace rp::test {
namespace {

TEST_F(ProgramTest, PanelFixedCellsAndTheWindowNeverReachesTheEdges) {
    // Rows 14-25 are not the panel's: whatever stands there stays.
    for (int row = 14; row <= 25; ++row) {
        con.locate(row, 1);
        con.print(std::string(80, 'x'));
    }
    con.locate(20, 33);  // the panel is drawn from the top left corner wherever the cursor is
    DrawRadioPanel(*prog);

    const std::string dot(1, kCornerDot);
    expectSpans(con, {
                         {1, 2, dot, 0, 7},
                         {1, 79, dot, 0, 7},
                         {11, 2, dot, 0, 7},
                         {11, 79, dot, 0, 7},
                         {3, 6, "   MAIN  ", 15, 3},
                         {5, 6, "[", 11, 0},
                         {5, 14, "]", 11, 0},
                         {6, 5, " step size", 15, 0},
                         {10, 28, "KENWOOD TRIBANDER  TS-790A", 1, 7},
                         {10, 4, "    ", 0, 0},
                         {10, 8, " ", 7, 7},
                         {10, 9, "    ", 0, 0},
                         {10, 13, " ", 7, 7},
                         {10, 14, "    ", 0, 0},
                         {10, 64, "    ", 0, 0},
                         {10, 68, " ", 7, 7},
                         {10, 69, "    ", 0, 0},
                         {10, 73, " ", 7, 7},
                         {10, 74, "    ", 0, 0},
                         {12, 1, std::string(27, ' '), 15, 1},
                         {12, 28, "RIGPILOT", 15, 1},
                         {12, 36, std::string(45, ' '), 15, 1},
                         {13, 1, std::string(80, ' '), 0, 3},
                     });

    // The light grey edge around the window: columns 1-3 and 78-80 of rows 2-8, rows 1, 9 and
    // 11 but for the dots, and row 10 outside the label and the knob marks.
    for (int row = 1; row <= 11; ++row) {
        for (int col = 1; col <= 80; ++col) {
            const bool window = row >= 2 && row <= 8 && col >= 4 && col <= 77;
            const bool dotCell = (row == 1 || row == 11) && (col == 2 || col == 79);
            const bool row10Drawn = row == 10 && ((col >= 4 && col <= 17) || (col >= 28 && col <= 53) ||
                                                  (col >= 64 && col <= 77));
            const bool field = (row == 3 && col >= 6 && col <= 14) || (row == 5 && (col == 6 || col == 14)) ||
                               (row == 6 && col >= 5 && col <= 14);
            const Cell& c = con.at(row, col);
            SCOPED_TRACE("row " + std::to_string(row) + " col " + std::to_string(col));
            if (window && !field) {
                EXPECT_EQ(c, (Cell{' ', 0, 0, false}));
            } else if (!window && !dotCell && !row10Drawn) {
                EXPECT_EQ(c, (Cell{' ', 1, 7, false}));
            }
        }
    }
    for (int row = 14; row <= 25; ++row) EXPECT_EQ(con.text(row), std::string(80, 'x'));
    EXPECT_EQ(con.fg(), 0);
    EXPECT_EQ(con.bg(), 3);
}

}  // namespace
}  // namespace rp::test
