#include "io/presenter.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "io/blink.h"

namespace zyran {

void Presenter::Place() {
    invalid_ = false;
    SurfaceSize size = surface_.Size();
    tooSmall_ = size.rows < kScreenRows || size.cols < kScreenCols;
    if (tooSmall_) return ShowTooSmall(size);
    originRow_ = (size.rows - kScreenRows) / 2;
    originCol_ = (size.cols - kScreenCols) / 2;
    surface_.Clear();
    cleared_ = true;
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
    // Wrapped at the blanks to the width there is (a word longer than it
    // is cut), as far down as there are rows.
    int width = std::min(size.cols, kScreenCols);
    int row = 0;
    for (std::string_view text : {std::string_view(notice), std::string_view("Please make the window larger.")}) {
        while (!text.empty() && row < size.rows && width > 0) {
            std::string_view line = text.substr(0, static_cast<size_t>(width));
            if (line.size() < text.size()) {
                size_t blank = line.rfind(' ');
                if (blank != std::string_view::npos && blank > 0) line = line.substr(0, blank);
            }
            Cell cells[kScreenCols];
            int n = 0;
            for (char c : line) cells[n++] = Cell{static_cast<uint8_t>(c), 7, 0};
            surface_.DrawRun(row++, 0, std::span<const Cell>(cells, static_cast<size_t>(n)));
            text.remove_prefix(line.size());
            while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        }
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
    if (screen.Version() == shownVersion_ && (!hasBlink_ || blinkShown == blinkShown_) && !CursorMoved(screen)) return;
    blinkShown_ = blinkShown;
    Draw(screen);
    shownVersion_ = screen.Version();
}

// Blinking text shown or hidden, unless the surface blinks it itself.
void Presenter::Look(const Screen& screen, Image& looks) {
    for (int row = 1; row <= kScreenRows; ++row)
        for (int col = 1; col <= kScreenCols; ++col) {
            Cell look = screen.At(row, col);
            if (look.fg >= 16) {
                hasBlink_ = true;
                if (!surface_.BlinksItself()) {
                    look.fg &= 15;
                    if (!blinkShown_) look.ch = ' ';
                }
            }
            looks[(row - 1) * kScreenCols + (col - 1)] = look;
        }
}

bool Presenter::ScrollMoved(const Image& looks, const Surface::ByteCosts& costs) {
    SurfaceSize size = surface_.Size();
    if (!surface_.ScrollsRegions() || size.rows != kScreenRows || size.cols != kScreenCols) return false;
    auto same = [&](int lookRow, int shownRow) {
        for (int col = 0; col < kScreenCols; ++col)
            if (!Shown(looks[lookRow * kScreenCols + col], shown_[shownRow * kScreenCols + col])) return false;
        return true;
    };
    // 0-based rows: the band [bestTop, bestBottom] shows the rows `bestBy`
    // below it. A chat adds a line or a few at a time (its warning two,
    // its end four).
    constexpr int kMostRows = 8;
    // A scroll pays only for changed rows it need not draw again: with
    // fewer than it costs (a typed key's frame) none is looked for.
    bool changed[kScreenRows];
    int changedRows = 0;
    for (int row = 0; row < kScreenRows; ++row) {
        changed[row] = !same(row, row);
        changedRows += changed[row];
    }
    if (changedRows < costs.scrollRows) return false;
    int bestTop = 0, bestBottom = -1, bestBy = 1, bestGain = 0;
    for (int by = 1; by <= kMostRows; ++by)
        for (int top = 0; top + by < kScreenRows;) {
            if (!same(top, top + by)) {
                ++top;
                continue;
            }
            int bottom = top, gain = 0;
            while (bottom + by < kScreenRows && same(bottom, bottom + by)) gain += changed[bottom], ++bottom;
            if (gain > bestGain) bestTop = top, bestBottom = bottom - 1, bestBy = by, bestGain = gain;
            top = bottom;
        }
    if (bestGain < costs.scrollRows) return false;
    surface_.ScrollUp(bestTop, bestBottom + bestBy, bestBy);
    std::copy(shown_.begin() + (bestTop + bestBy) * kScreenCols, shown_.begin() + (bestBottom + bestBy + 1) * kScreenCols,
              shown_.begin() + bestTop * kScreenCols);
    std::fill(shown_.begin() + (bestBottom + 1) * kScreenCols, shown_.begin() + (bestBottom + bestBy + 1) * kScreenCols,
              Cell{' ', 7, 0});
    return true;
}

void Presenter::Draw(const Screen& screen) {
    hasBlink_ = false;
    // Read once a frame: the surface's figures do not change within one.
    const Surface::ByteCosts costs = surface_.Costs();
    savesBytes_ = surface_.SavesBytes();
    Image looks;
    Look(screen, looks);
    bool drew = tried_ && savesBytes_ ? (this->*tried_)(screen, looks, costs) : DrawCells(looks, costs, true);
    if (surface_.BlinksItself()) hasBlink_ = false;
    // A clear is sent with the frame after it, though nothing else be.
    drew = drew || cleared_;
    cleared_ = false;
    bool visible = screen.CursorShown();
    if (drew || CursorMoved(screen)) {
        surface_.PlaceCursor(originRow_ + screen.CursorRow() - 1, originCol_ + screen.CursorCol() - 1, visible);
        cursorVisible_ = visible;
        cursorRow_ = screen.CursorRow();
        cursorCol_ = screen.CursorCol();
        drew = true;
    }
    if (drew) surface_.Flush();
}

bool Presenter::DrawCells(const Image& looks, const Surface::ByteCosts& costs, bool scroll, bool* scrolled) {
    bool moved = scroll && ScrollMoved(looks, costs);
    if (scrolled) *scrolled = moved;
    // Each row's erased tail (kScreenCols: none), where the surface erases.
    std::array<int, kScreenRows> tails;
    tails.fill(kScreenCols);
    bool erased = erase_ && (this->*erase_)(looks, costs, tails);
    Frame frame{looks, {}, tails, costs, {}};
    for (int row = 0; row < kScreenRows; ++row)
        for (int col = 0; col < tails[row]; ++col) {
            size_t at = static_cast<size_t>(row) * kScreenCols + col;
            frame.dirty[at] = !Shown(looks[at], shown_[at]);
        }
    frame.passOf.fill(0);
    if (shortest_ && savesBytes_) (this->*shortest_)(frame);
    bool drew = DrawPasses(frame);
    for (size_t at = 0; at < looks.size(); ++at)
        if (frame.dirty[at]) shown_[at] = looks[at];
    // A scroll or an erase with nothing drawn after it is sent all the same.
    return drew || moved || erased;
}

// The passes in order, each row by row as runs in their own colours. A run
// goes on over a few cells without a move where that costs no colour
// change: a cell shown in the run's colours, a blank on its background
// (its foreground shows nothing), or a cell a later pass draws (a blank
// stands in for it meanwhile). A pass's runs, and after the last pass each
// row's erased tail, are drawn once the pass is laid out.
bool Presenter::DrawPasses(const Frame& frame) {
    bool saveBytes = savesBytes_;
    // One pass at least: the rows' tails are erased in the last.
    int passes = 1;
    for (size_t at = 0; at < frame.looks.size(); ++at)
        if (frame.dirty[at]) passes = std::max(passes, frame.passOf[at] + 1);
    bool drew = false;
    for (int pass = 0; pass < passes; ++pass) {
        runs_ = 0;
        size_t cells = 0;
        for (int row = 0; row < kScreenRows; ++row) {
            Cell* run = &runCells_[cells];
            int runStart = 0, runLength = 0;
            // Cells sent since the run's last own cell.
            int gap = 0;
            auto endRun = [&] {
                runLength -= gap;
                gap = 0;
                // Blanks that open a run take the foreground of the glyph
                // after them, which they do not show: no colour change.
                int first = 0;
                while (saveBytes && first < runLength && Blank(run[first])) ++first;
                for (int i = 0; first < runLength && i < first && run[first].fg < 16; ++i) run[i].fg = run[first].fg;
                if (runLength > 0) {
                    runList_[runs_++] = {row, runStart, runLength, cells};
                    cells += static_cast<size_t>(runLength);
                    run = &runCells_[cells];
                }
                runLength = 0;
            };
            for (int col = 0; col < frame.tails[row]; ++col) {
                size_t at = static_cast<size_t>(row) * kScreenCols + col;
                const Cell* last = runLength > 0 ? &run[runLength - 1] : nullptr;
                if (frame.dirty[at] && frame.passOf[at] == pass) {
                    if (runLength == 0) runStart = col;
                    Cell look = frame.looks[at];
                    if (saveBytes && last && Blank(look) && look.bg == last->bg && last->fg < 16) look.fg = last->fg;
                    run[runLength++] = look;
                    gap = 0;
                    continue;
                }
                // What the terminal shows there now: a cell of an earlier
                // pass is drawn as it looks.
                bool later = frame.dirty[at] && frame.passOf[at] > pass;
                const Cell& shows = frame.dirty[at] ? frame.looks[at] : shown_[at];
                bool fits = !later && last && shows.bg == last->bg &&
                            (shows.fg == last->fg || (Blank(shows) && last->fg < 16));
                if (last && saveBytes && gap < frame.costs.bridgedGap && (later || fits)) {
                    Cell sent = later ? Cell{' ', last->fg, last->bg} : shows;
                    sent.fg = last->fg;
                    run[runLength++] = sent;
                    ++gap;
                } else {
                    endRun();
                }
            }
            endRun();
            // A tail is a run of none, erased.
            if (pass == passes - 1 && frame.tails[row] < kScreenCols)
                runList_[runs_++] = {row, frame.tails[row], 0, cells};
        }
        if (runs_ > 0) drew = true;
        if (order_) {
            (this->*order_)(frame, pass);
        } else {
            for (size_t i = 0; i < runs_; ++i) DrawListed(runList_[i]);
        }
    }
    return drew;
}

void Presenter::DrawListed(const Run& run) {
    if (run.length > 0) {
        DrawAt(run.row, run.col, std::span<const Cell>(&runCells_[run.cells], static_cast<size_t>(run.length)));
    } else {
        EraseTail(run.row, run.col);
    }
}

void Presenter::DrawAt(int row, int col, std::span<const Cell> cells) {
    surface_.DrawRun(originRow_ + row, originCol_ + col, cells);
}

// After the row's text, where the cursor is likely to stand.
void Presenter::EraseTail(int row, int col) {
    // A blank shows no foreground: on the typing's background it takes
    // theirs, so the erase sets them and a typed key is the key alone.
    Cell blank = shown_[static_cast<size_t>(row) * kScreenCols + kScreenCols - 1];
    blank.fg = blank.bg == typing_.bg ? typing_.fg : kAnyForeground;
    surface_.EraseToEnd(originRow_ + row, originCol_ + col, blank);
}

double Presenter::NextRedraw() {
    if (!hasBlink_ || tooSmall_) return kForever;
    return NextBlinkChange(clock_.Now());
}

void Presenter::Refresh() {
    if (last_) Present(*last_);
}

}  // namespace zyran
