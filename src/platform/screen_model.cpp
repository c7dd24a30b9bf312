/*
 * Keeps an in-memory text screen current as bytes are printed, with the cursor counted from 1 and
 * the arrays from 0. print hands each byte to put, which stores it with the colours in force and
 * then advances the cursor. A changed cell marks its row dirty and raises the generation, and
 * clearDirty resets only the row marks.
 */
#include "platform/screen_model.h"

#include <algorithm>

namespace rp {

ScreenModel::ScreenModel() { clear(); }

void ScreenModel::clear() {
    Cell blank;
    blank.fg = fg_;
    blank.bg = bg_;
    blank.blink = false;
    for (auto& r : cells_) r.fill(blank);
    dirtyRows_.fill(true);
    row_ = 1;
    col_ = 1;
    ++generation_;
}

void ScreenModel::locate(int row, int col) {
    row_ = std::clamp(row, 1, kRows);
    col_ = std::clamp(col, 1, kCols);
}

void ScreenModel::color(int fg, int bg) {
    if (fg < 0) fg = 0;
    // Bit 16 is blink and the low four bits the colour: 20 gives blinking 4.
    blink_ = (fg & 16) != 0;
    fg_ = static_cast<std::uint8_t>(fg & 15);
    bg_ = static_cast<std::uint8_t>(bg & 7);
}

void ScreenModel::put(unsigned char ch) {
    if (col_ > kCols) {
        if (row_ >= kRows) return;  // never scroll: the text past the last cell is dropped
        ++row_;
        col_ = 1;
    }
    Cell c;
    c.ch = ch;
    c.fg = fg_;
    c.bg = bg_;
    c.blink = blink_;
    Cell& target = cells_[row_ - 1][col_ - 1];
    // An equal cell leaves its row clean, yet the cursor still moves on.
    if (target != c) {
        target = c;
        dirtyRows_[row_ - 1] = true;
        ++generation_;
    }
    ++col_;
}

void ScreenModel::print(const std::string& text) {
    for (char ch : text) put(static_cast<unsigned char>(ch));
}

void ScreenModel::lineEnd() {
    if (row_ < kRows) ++row_;
    col_ = 1;
}

std::string ScreenModel::text(int row, int col, int len) const {
    std::string out;
    if (row < 1 || row > kRows) return out;
    for (int c = col; c < col + len && c <= kCols; ++c) {
        if (c >= 1) out.push_back(static_cast<char>(cells_[row - 1][c - 1].ch));
    }
    return out;
}

void ScreenModel::clearDirty() { dirtyRows_.fill(false); }

}  // namespace rp
