// The one presentation of the screen model for every front end: the image
// last shown, the diff of the model against it as runs of changed cells,
// the blink schedule, the cursor, and the placement of the 80x25 screen
// (centred in a larger surface, a notice on a smaller one). A front end
// gives it a Surface of hooks and is then a Display.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "console/devices.h"
#include "console/screen.h"
#include "io/surface.h"

namespace zyran {

class Presenter : public Display {
public:
    Presenter(Surface& surface, Clock& clock) : surface_(surface), clock_(clock) {}

    // Shows what changed since the last frame; nothing at all when nothing
    // did and no blinking text is due to change.
    void Present(const Screen& screen) override;
    double NextRedraw() override;

    // The surface was resized or lost what it showed: the next Present
    // reads its size again and draws everything anew.
    void Invalidate() { invalid_ = true; }
    // Presents the last screen again at once (after a resize).
    void Refresh();
    // The surface is smaller than 80x25: a notice stands instead of the game.
    bool TooSmall() const { return tooSmall_; }
    // For a surface that pays for every byte and can take a frame back (a
    // caller's line): blanks are erased where the surface erases with the
    // background, and each frame is drawn the shortest of a few ways, tried
    // on the surface. Its own file, so a front end without it carries none.
    void DrawShortest(FrameTrials& frames) {
        frames_ = &frames;
        tried_ = &Presenter::Tried;
        erase_ = &Presenter::Erase;
        shortest_ = &Presenter::Shortest;
        order_ = &Presenter::DrawNearestFirst;
    }

private:
    void Place();
    bool CursorMoved(const Screen& screen) const;
    void ShowTooSmall(SurfaceSize size);
    using Image = std::array<Cell, kScreenRows * kScreenCols>;
    // Draws the cells that differ from what is shown, as runs, and places
    // the cursor.
    void Draw(const Screen& screen);
    // The cells of a frame: scrolled where `scroll` and that pays (`scrolled`
    // says whether it did), erased, then drawn; true if anything was sent.
    bool DrawCells(const Image& looks, const Surface::ByteCosts& costs, bool scroll, bool* scrolled = nullptr);
    // DrawCells the shorter way, with the scroll or without it (a screen
    // that is mostly blank now may cost less erased than scrolled); and a
    // cursor a few cells on along the row goes there over the cells, where
    // they cost less than a move (a typed blank is one byte, not three).
    bool Tried(const Screen& screen, const Image& looks, const Surface::ByteCosts& costs);
    bool (Presenter::*tried_)(const Screen&, const Image&, const Surface::ByteCosts&) = nullptr;
    // A frame's cells to draw: `dirty` cells of `looks`, up to each row's
    // erased tail; `passOf` says in which pass each is drawn.
    using Passes = std::array<int8_t, kScreenRows * kScreenCols>;
    struct Frame {
        const Image& looks;
        std::array<bool, kScreenRows * kScreenCols> dirty;
        const std::array<int, kScreenRows>& tails;
        const Surface::ByteCosts& costs;
        Passes passOf;
    };
    bool DrawPasses(const Frame& frame);
    // A pass's runs as laid out, row by row: cells from runCells_[cells]
    // on; a run of none is the row's tail, erased from `col`.
    struct Run {
        int row, col, length;
        size_t cells;
    };
    void DrawListed(const Run& run);
    // Draws the pass's runs, each next the one the surface's cursor reaches
    // in fewest bytes (a border's column goes down a line feed a cell), and
    // each from a few cells before it where those cost less than the move.
    void DrawNearestFirst(const Frame& frame, int pass);
    void (Presenter::*order_)(const Frame&, int) = nullptr;
    // The cells just before the run that can be sent with it, up to `most`
    // (blanks in its colours, or glyphs shown in them): n of them, in
    // lead[most - n] to lead[most - 1].
    int Lead(const Frame& frame, int pass, const Run& run, Cell* lead, int most) const;
    std::array<Cell, kScreenRows * kScreenCols> runCells_;
    std::array<Run, kScreenRows * kScreenCols + kScreenRows> runList_;
    size_t runs_ = 0;
    // Sets frame.passOf to the way that costs the surface fewest bytes:
    // row by row, or a colour at a time (in a few orders).
    void Shortest(Frame& frame);
    void (Presenter::*shortest_)(Frame&) = nullptr;
    FrameTrials* frames_ = nullptr;
    // A cell that shows no glyph: its foreground shows nothing.
    static bool Blank(const Cell& cell) {
        return (cell.ch == ' ' || cell.ch == 0 || cell.ch == 0xFF) && cell.fg < 16;
    }
    // A run at a 0-based cell of the screen.
    void DrawAt(int row, int col, std::span<const Cell> cells);
    // The row's tail of blanks erased from `col`.
    void EraseTail(int row, int col);
    // The screen as it is to be shown now.
    void Look(const Screen& screen, Image& looks);
    // `look` needs no drawing where `was` is shown.
    // Asked of every cell a few times a frame: inline, and the surface's
    // answer read once a frame.
    bool Shown(const Cell& look, const Cell& was) const {
        return look == was || (savesBytes_ && Blank(look) && Blank(was) && look.bg == was.bg);
    }
    bool savesBytes_ = false;
    // Erases the whole surface where that is worth it, and finds the rows
    // whose tails are: `tails` gets, for each row, the 0-based column its
    // tail of blanks is erased from (kScreenCols: none), and shown_ the tail.
    // True if it erased the whole surface.
    bool Erase(const Image& looks, const Surface::ByteCosts& costs, std::array<int, kScreenRows>& tails);
    // Erase, where the presenter draws for a line.
    bool (Presenter::*erase_)(const Image&, const Surface::ByteCosts&, std::array<int, kScreenRows>&) = nullptr;
    // Where the surface scrolls regions: the longest band of rows that show
    // what a row up to eight below them showed is scrolled up that far, and
    // shown_ with it; true if it scrolled.
    bool ScrollMoved(const Image& looks, const Surface::ByteCosts& costs);

    Surface& surface_;
    Clock& clock_;
    Image shown_{};
    const Screen* last_ = nullptr;
    uint64_t shownVersion_ = 0;
    bool invalid_ = true;
    // The surface was cleared since the last frame was sent.
    bool cleared_ = false;
    bool tooSmall_ = false;
    bool hasBlink_ = false;
    bool blinkShown_ = true;
    bool cursorVisible_ = false;
    // The colours this frame's typing goes on in, where frames are tried;
    // kAnyForeground when it waits for none.
    Cell typing_{' ', kAnyForeground, 0};
    int cursorRow_ = -1;
    int cursorCol_ = -1;
    int originRow_ = 0;
    int originCol_ = 0;
};

}  // namespace zyran
