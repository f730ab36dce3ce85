// What a front end draws with: the few hooks the presenter calls. The
// presenter decides what changed; a surface only says how to put it on
// its terminal. Coordinates are 0-based cells of the whole surface (a
// terminal's window), so the presenter can centre the game's screen in it.
#pragma once

#include <cstddef>
#include <span>

#include "console/screen.h"

namespace zyran {

struct SurfaceSize {
    int rows = kScreenRows;
    int cols = kScreenCols;
};

inline constexpr uint8_t kAnyForeground = 0xFF;

class Surface {
public:
    virtual ~Surface() = default;

    // The size the screen is placed in; read again after Invalidate().
    virtual SurfaceSize Size() { return {}; }
    // Blanks everything (after a resize, and before the first frame).
    virtual void Clear() = 0;
    // Cells left to right from (row, col), all on one row. A blinking cell
    // reaches a surface that blinks by itself with its blink bit (fg+16);
    // every other surface gets it shown or hidden as the blink schedule says.
    virtual void DrawRun(int row, int col, std::span<const Cell> cells) = 0;
    virtual void PlaceCursor(int row, int col, bool visible) = 0;
    // The end of one frame: what was drawn reaches the player.
    virtual void Flush() = 0;
    // Optional: a terminal that blinks text itself (SGR 5) needs no
    // redraws on the blink schedule.
    virtual bool BlinksItself() const { return false; }
    // Optional, for a surface that pays for every byte (a caller's line):
    // a blank cell's foreground shows nothing, so a blank that differs only
    // in it is not drawn again; and what its codes cost (Costs) picks the
    // cheaper of two ways to the same picture.
    virtual bool SavesBytes() const { return false; }
    struct ByteCosts {
        // A stretch of up to this many unchanged cells between two changes
        // is sent with them rather than skipped with a cursor move.
        int bridgedGap = 0;
        // Erasing pays from this many blanks: a row's tail, the screen.
        int eraseRow = 8;
        int eraseAll = kScreenCols;
        // Scrolling a band pays from this many rows not drawn again.
        int scrollRows = 3;
    };
    virtual ByteCosts Costs() const { return {}; }
    // Optional, for a terminal that erases with the current background
    // (ANSI.SYS, CTerm, qodem): many blanks on one background are erased
    // rather than written, the whole surface at once or a row from `col`
    // to its end. Used only where the surface is the screen's own size and
    // the presenter draws for a line (Presenter::DrawShortest), since only
    // a line pays for the blanks.
    // `blank` is one of the blanks erased: its background, and the
    // foreground the text after it is likely to have (kAnyForeground: none
    // in particular).
    virtual bool ErasesWithBackground() const { return false; }
    virtual void EraseAll(const Cell& /*blank*/) {}
    virtual void EraseToEnd(int /*row*/, int /*col*/, const Cell& /*blank*/) {}
    // Optional, for a terminal with scroll regions (DECSTBM): rows top to
    // bottom move up `lines`, the rows left at the bottom blank on black.
    // A chat that moves up a row or two costs a few bytes then, not the
    // screen again. Used only where the surface is the screen's own size.
    virtual bool ScrollsRegions() const { return false; }
    virtual void ScrollUp(int /*top*/, int /*bottom*/, int /*lines*/) {}
};

// For a surface that pays for every byte: what a frame has been given since
// Mark() can be counted and taken back, so the presenter can try a few ways
// to the same picture and keep the shortest; and what a move from where
// its cursor is now to a cell would cost, so runs go in the cheaper order.
// Marks nest (a frame tried with and without a scroll tries ways within
// each): Rewind() goes back to the latest, Unmark() drops it.
class FrameTrials {
public:
    virtual void Mark() = 0;
    virtual size_t MarkedBytes() const = 0;
    virtual void Rewind() = 0;
    virtual void Unmark() = 0;
    virtual size_t MoveBytes(int row, int col) const = 0;

protected:
    ~FrameTrials() = default;
};

}  // namespace zyran
