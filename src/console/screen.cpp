/*
 * Turns a stream of characters into writes on a grid of cells, wrapping and scrolling as it goes.
 * Put writes at the cursor and calls NewLine when a wrap is pending; NewLine calls ScrollUp on the
 * viewport's bottom row, which clears the freed row through BlankSpan. Changes to cells or cursor
 * raise version_, while new colours or a new viewport do not.
 */
#include "console/screen.h"

#include <algorithm>

namespace zyran {

Screen::Screen() = default;

std::string Screen::RowText(int row) const {
    std::string text(kScreenCols, ' ');
    for (int col = 1; col <= kScreenCols; ++col) text[col - 1] = static_cast<char>(At(row, col).ch);
    return text;
}

void Screen::SetColors(int fg, int bg) {
    // The second remainder handles negative input: -1 % 32 is -1, and adding 32 gives 31.
    fg_ = static_cast<uint8_t>(((fg % 32) + 32) % 32);
    bg_ = static_cast<uint8_t>(((bg % 8) + 8) % 8);
}

void Screen::MoveCursor(int row, int col) {
    row_ = std::clamp(row, 1, kScreenRows);
    col_ = std::clamp(col, 1, kScreenCols);
    wrapPending_ = false;
    ++version_;
}

void Screen::SetViewport(int top, int bottom) {
    top = std::clamp(top, 1, kScreenRows);
    // Clamped against the clamped top, so the viewport has at least one row: 30, 5 becomes 25, 25.
    bottom = std::clamp(bottom, top, kScreenRows);
    top_ = top;
    bottom_ = bottom;
}

void Screen::ShowCursor(bool shown) {
    if (cursorShown_ != shown) ++version_;
    cursorShown_ = shown;
}

void Screen::Blank(int top, int bottom) {
    for (int row = std::max(top, 1); row <= std::min(bottom, kScreenRows); ++row)
        BlankSpan(row, 1, kScreenCols);
}

void Screen::BlankSpan(int row, int from, int to) {
    for (int col = std::max(from, 1); col <= std::min(to, kScreenCols); ++col)
        CellAt(row, col) = Cell{' ', fg_, bg_};
    ++version_;
}

void Screen::ScrollUp(int top, int bottom) {
    // Going from the top down reads each row before it is overwritten.
    for (int row = top; row < bottom; ++row)
        for (int col = 1; col <= kScreenCols; ++col) CellAt(row, col) = At(row + 1, col);
    BlankSpan(bottom, 1, kScreenCols);
}

void Screen::Set(int row, int col, Cell cell) {
    if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) return;
    CellAt(row, col) = cell;
    ++version_;
}

void Screen::Put(uint8_t ch) {
    if (wrapPending_) NewLine();
    CellAt(row_, col_) = Cell{ch, fg_, bg_};
    if (col_ == kScreenCols)
        wrapPending_ = true;
    else
        ++col_;
    ++version_;
}

void Screen::NewLine() {
    wrapPending_ = false;
    col_ = 1;
    if (row_ == bottom_) {
        ScrollUp(top_, bottom_);
        ++scrolls_;
    }
    else if (row_ < kScreenRows)
        ++row_;
    ++version_;
}

}  // namespace zyran
