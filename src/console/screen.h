// The wanted image of the PC text screen: 25x80 cells of character and
// colour, the cursor, the scrolling viewport and the colours in force.
// Front ends draw it and tests read it; every change is counted, so a
// front end can skip a screen that has not changed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zyran {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

// One screen cell. `ch` is a CP437 code; `fg` is 0-15, plus 16 when the
// text blinks; `bg` is 0-7 (the PC shows only the background mod 8).
struct Cell {
    uint8_t ch = ' ';
    uint8_t fg = 7;
    uint8_t bg = 0;
    bool operator==(const Cell&) const = default;
};

class Screen {
public:
    Screen();

    // Rows and columns are 1-based, as the game's screens are written.
    const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }
    // The 80 characters of a row, as CP437 bytes.
    std::string RowText(int row) const;

    int CursorRow() const { return row_; }
    int CursorCol() const { return col_; }
    int ViewTop() const { return top_; }
    int ViewBottom() const { return bottom_; }
    int Foreground() const { return fg_; }
    int Background() const { return bg_; }
    bool CursorShown() const { return cursorShown_; }
    // A character was written in column 80 and the next one goes to the
    // next row.
    bool WrapPending() const { return wrapPending_; }
    // Counts changes, so a front end can skip drawing an unchanged screen.
    uint64_t Version() const { return version_; }
    // How many times the viewport has scrolled, so a typed line can find
    // its start again.
    uint64_t Scrolls() const { return scrolls_; }

    void SetColors(int fg, int bg);
    void MoveCursor(int row, int col);
    void SetViewport(int top, int bottom);
    void ShowCursor(bool shown);
    // Blanks rows top..bottom in the current colours.
    void Blank(int top, int bottom);
    // Blanks columns from..to of one row in the current colours.
    void BlankSpan(int row, int from, int to);
    // Moves rows top+1..bottom up one; the freed bottom row takes the
    // current colours.
    void ScrollUp(int top, int bottom);

    // Writes one cell as it is, leaving the cursor where it stands.
    void Set(int row, int col, Cell cell);

    // Game output: writes one character at the cursor. A character written
    // in column 80 leaves the wrap pending until the next character, so a
    // line of exactly 80 characters and its line end take one row.
    void Put(uint8_t ch);
    // Column 1 of the next row, scrolling the viewport at its bottom row.
    void NewLine();

private:
    static int Index(int row, int col) { return (row - 1) * kScreenCols + (col - 1); }
    // Every write goes through the operations above, which count it.
    Cell& CellAt(int row, int col) { return cells_[Index(row, col)]; }

    std::array<Cell, kScreenRows * kScreenCols> cells_{};
    int row_ = 1;
    int col_ = 1;
    bool wrapPending_ = false;
    int top_ = 1;
    int bottom_ = 24;
    uint8_t fg_ = 7;
    uint8_t bg_ = 0;
    bool cursorShown_ = false;
    uint64_t version_ = 0;
    uint64_t scrolls_ = 0;
};

}  // namespace zyran
