// The 80x25 text screen as the program sees it: cells with a character and colours, a cursor
// and the colours in force. Both consoles (the real terminal and the virtual one used by tests)
// keep their screen in this model, so the cursor rules are written once.
//
// Cursor rules, as on the PC text screen:
//  - rows 1-25, columns 1-80, counted from 1;
//  - writing a character in column 80 leaves the cursor "pending" at the end of the row: the
//    next character goes to column 1 of the next row, and a line end right after it moves down
//    one row only;
//  - nothing ever scrolls: writing past the last cell of row 25 is dropped.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace rp {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
    unsigned char ch = ' ';
    std::uint8_t fg = 7;  // 0-15
    std::uint8_t bg = 0;  // 0-7
    bool blink = false;
    bool operator==(const Cell& o) const {
        return ch == o.ch && fg == o.fg && bg == o.bg && blink == o.blink;
    }
    bool operator!=(const Cell& o) const { return !(*this == o); }
};

class ScreenModel {
public:
    ScreenModel();

    void clear();                      // every cell blank in the colours in force, cursor 1,1
    void locate(int row, int col);     // out-of-range values are clamped to the screen
    void color(int fg, int bg);        // fg 0-31 (16 and up: blinking), bg 0-7
    void print(const std::string& text);
    void lineEnd();

    int row() const { return row_; }
    int col() const { return col_ > kCols ? kCols : col_; }
    bool pending() const { return col_ > kCols; }
    int fgCode() const { return fg_ + (blink_ ? 16 : 0); }
    int bg() const { return bg_; }

    const Cell& cell(int row, int col) const { return cells_[row - 1][col - 1]; }
    // Text of a row (or part of it) as stored bytes.
    std::string text(int row, int col = 1, int len = kCols) const;

    // Incremented on every change of a cell; lets a renderer skip work.
    std::uint64_t generation() const { return generation_; }
    bool dirty(int row) const { return dirtyRows_[row - 1]; }
    void clearDirty();

private:
    void put(unsigned char ch);

    std::array<std::array<Cell, kCols>, kRows> cells_{};
    std::array<bool, kRows> dirtyRows_{};
    int row_ = 1;
    int col_ = 1;  // kCols + 1 = pending wrap
    std::uint8_t fg_ = 7;
    std::uint8_t bg_ = 0;
    bool blink_ = false;
    std::uint64_t generation_ = 0;
};

}  // namespace rp
