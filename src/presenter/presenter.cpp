/*
 * Draws the game's screen centred on a surface, sending just the cells that differ from what the
 * surface already shows. Present lays the surface out again when invalid_ is set, returns early if
 * version, blink phase and cursor are unchanged, and otherwise has Draw compare the cells with
 * shown_ and send the changes as runs. Screen rows and columns count from 1, the surface's from 0.
 * Refresh draws the last presented screen again through a kept pointer, so that screen must still
 * exist.
 */
#include "presenter/presenter.h"

#include <cstdio>
#include <string_view>

#include "presenter/blink.h"

namespace zyran {

void Presenter::Place() {
    // Reset even when the window proves too small: the notice is drawn once, and Present then does
    // nothing until invalid_ is set again.
    invalid_ = false;
    SurfaceSize size = surface_.Size();
    tooSmall_ = size.rows < kScreenRows || size.cols < kScreenCols;
    if (tooSmall_) return ShowTooSmall(size);
    // A surface of 30 rows and 100 columns gets the 25x80 screen at row 2, column 10.
    originRow_ = (size.rows - kScreenRows) / 2;
    originCol_ = (size.cols - kScreenCols) / 2;
    surface_.Clear();
    // What a cleared surface shows: every cell differing from it is drawn.
    shown_.fill(Cell{});
    cursorRow_ = cursorCol_ = -1;
    shownVersion_ = ~0ULL;
}

void Presenter::ShowTooSmall(SurfaceSize size) {
    surface_.Clear();
    char notice[96];
    std::snprintf(notice, sizeof notice, "ZYRAN-47 needs a terminal of 80x25; this one is %dx%d.", size.cols,
                  size.rows);
    int row = 0;
    for (std::string_view line : {std::string_view(notice), std::string_view("Please make the window larger.")}) {
        if (row >= size.rows) break;
        Cell cells[kScreenCols];
        int n = 0;
        for (char c : line)
            if (n < size.cols && n < kScreenCols) cells[n++] = Cell{static_cast<uint8_t>(c), 7, 0};
        surface_.DrawRun(row++, 0, std::span<const Cell>(cells, static_cast<size_t>(n)));
    }
    surface_.PlaceCursor(0, 0, false);
    cursorVisible_ = false;
    surface_.Flush();
}

// Shown or hidden since, or moved while shown; a hidden cursor's place is
// nothing to draw.
bool Presenter::CursorMoved(const Screen& screen) const {
    if (screen.CursorShown() != cursorVisible_) return true;
    return cursorVisible_ && (screen.CursorRow() != cursorRow_ || screen.CursorCol() != cursorCol_);
}

void Presenter::Present(const Screen& screen) {
    last_ = &screen;
    if (invalid_) Place();
    if (tooSmall_) return;
    bool blinkShown = surface_.BlinksItself() || BlinkShownAt(clock_.Now());
    // The blink phase counts only if the last drawing held cells that blink by redrawing.
    if (screen.Version() == shownVersion_ && (!hasBlink_ || blinkShown == blinkShown_) && !CursorMoved(screen)) return;
    blinkShown_ = blinkShown;
    Draw(screen);
    shownVersion_ = screen.Version();
}

namespace {

// Codes 0, 32 and 255 show no ink in code page 437, so two of them on one background look alike
// whatever their foregrounds.
bool Blank(const Cell& cell) { return (cell.ch == ' ' || cell.ch == 0 || cell.ch == 0xFF) && cell.fg < 16; }

}  // namespace

void Presenter::Draw(const Screen& screen) {
    bool drew = false;
    hasBlink_ = false;
    bool selfBlink = surface_.BlinksItself();
    bool saveBytes = surface_.SavesBytes();
    for (int row = 1; row <= kScreenRows; ++row) {
        Cell run[kScreenCols];
        int runStart = 0, runLength = 0;
        // Unchanged cells seen since the run's last change.
        int gap = 0;
        auto endRun = [&] {
            // Cells bridged after the last change led to no further change and are cut off: a run
            // of 5 with a gap of 2 is sent as 3.
            runLength -= gap;
            gap = 0;
            if (runLength <= 0) {
                runLength = 0;
                return;
            }
            surface_.DrawRun(originRow_ + row - 1, originCol_ + runStart - 1,
                             std::span<const Cell>(run, static_cast<size_t>(runLength)));
            runLength = 0;
            drew = true;
        };
        for (int col = 1; col <= kScreenCols; ++col) {
            Cell look = screen.At(row, col);
            if (look.fg >= 16) {
                hasBlink_ = true;
                // The blink is played by redrawing: colour 30 becomes 14, and in the dark phase
                // the character becomes a space, so a phase change makes the cell differ from
                // shown_.
                if (!selfBlink) {
                    look.fg &= 15;
                    if (!blinkShown_) look.ch = ' ';
                }
            }
            Cell& was = shown_[(row - 1) * kScreenCols + (col - 1)];
            bool same = look == was || (saveBytes && Blank(look) && Blank(was) && look.bg == was.bg);
            if (same) {
                // Sent again inside the run only where that costs no colour
                // change: a cell in the run's colours, or a blank on its
                // background (written in the run's foreground, which a
                // blank does not show).
                const Cell* last = runLength > 0 ? &run[runLength - 1] : nullptr;
                bool bridge = last && saveBytes && gap < Surface::kBridgedGap && was.bg == last->bg &&
                              (was.fg == last->fg || (Blank(was) && last->fg < 16));
                if (bridge) {
                    Cell sent = was;
                    sent.fg = last->fg;
                    run[runLength++] = sent;
                    ++gap;
                } else {
                    endRun();
                }
                continue;
            }
            // This writes through into shown_. Cells passed over as same keep their old entry
            // there, even if a blank's foreground differs.
            was = look;
            if (runLength == 0) runStart = col;
            run[runLength++] = look;
            gap = 0;
        }
        endRun();
    }
    if (selfBlink) hasBlink_ = false;
    bool visible = screen.CursorShown();
    // Drawing leaves the surface's cursor behind the last run, so it is put back even when the
    // screen's own cursor has not moved.
    if (drew || CursorMoved(screen)) {
        surface_.PlaceCursor(originRow_ + screen.CursorRow() - 1, originCol_ + screen.CursorCol() - 1, visible);
        cursorVisible_ = visible;
        cursorRow_ = screen.CursorRow();
        cursorCol_ = screen.CursorCol();
        drew = true;
    }
    if (drew) surface_.Flush();
}

double Presenter::NextRedraw() {
    if (!hasBlink_ || tooSmall_) return kForever;
    return NextBlinkChange(clock_.Now());
}

void Presenter::Refresh() {
    if (last_) Present(*last_);
}

}  // namespace zyran
