// The cursor rules of the text screen.
#include <gtest/gtest.h>

#include "platform/screen_model.h"

namespace rp {
namespace {

// Filling column 80 does not wrap at once. The cursor stays pending and the line end uses up that
// wait, so row 3 leads to row 4, not 5.
TEST(ScreenModel, ColumnEightyLeavesTheCursorPendingAndALineEndMovesOneRow) {
    ScreenModel s;
    s.locate(3, 1);
    s.print(std::string(80, 'x'));
    EXPECT_TRUE(s.pending());
    s.lineEnd();
    EXPECT_EQ(s.row(), 4);
    EXPECT_EQ(s.col(), 1);
    s.locate(5, 80);
    s.print("ab");
    EXPECT_EQ(s.text(5, 80, 1), "a");
    EXPECT_EQ(s.text(6, 1, 1), "b");
}

TEST(ScreenModel, TheLastCellNeverScrolls) {
    ScreenModel s;
    s.locate(1, 1);
    s.print("top");
    s.locate(25, 1);
    s.color(7, 1);
    s.print(std::string(80, 'z'));
    // Row 25 is already full, so a scroll caused by this extra text would push "top" off row 1.
    s.print("dropped");
    s.lineEnd();
    EXPECT_EQ(s.text(1, 1, 3), "top");
    EXPECT_EQ(s.text(25), std::string(80, 'z'));
    EXPECT_EQ(s.cell(25, 80).bg, 1);
}

TEST(ScreenModel, ColoursWithBlinkAndClearInTheBackgroundInForce) {
    ScreenModel s;
    // Adding 16 to a foreground asks for blink, so 28 is kept as colour 12 plus the blink flag.
    s.color(12 + 16, 3);
    s.print("x");
    EXPECT_TRUE(s.cell(1, 1).blink);
    EXPECT_EQ(s.cell(1, 1).fg, 12);
    EXPECT_EQ(s.fgCode(), 28);
    s.color(0, 4);
    s.clear();
    EXPECT_EQ(s.cell(10, 10).bg, 4);
    EXPECT_EQ(s.row(), 1);
}

}  // namespace
}  // namespace rp
