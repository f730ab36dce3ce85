// The ways to draw a frame on a line that pays for every byte (erasing
// blanks rather than sending them, a colour at a time, nearest first), and
// the choice among them by what the surface would send for each.
#include <algorithm>
#include <cstdint>

#include "io/presenter.h"

namespace zyran {

namespace {

// A cell's colours as one number.
int ColoursOf(const Cell& cell) { return cell.fg << 8 | cell.bg; }

// Colours in the order first met, with a count each; a frame has few.
struct ColourList {
    static constexpr int kMost = 100;
    int colours[kMost];
    int counts[kMost];
    int size = 0;
    // The colours' place, added where new; -1 when the list is full.
    int Find(int wanted) {
        for (int i = 0; i < size; ++i)
            if (colours[i] == wanted) return i;
        if (size == kMost) return -1;
        colours[size] = wanted;
        counts[size] = 0;
        return size++;
    }
};

}  // namespace

void Presenter::Shortest(Frame& frame) {
    const Image& looks = frame.looks;
    // A colour at a time, each over every row: a colour is set once a
    // frame, not at every change along a row. Which colour goes first
    // matters a little (a pass may write over what a later one draws), so
    // three orders are tried: the commonest first, as met, the rarest
    // first. A blank goes with the first pass on its background (it shows
    // no foreground).
    ColourList list;
    for (size_t at = 0; at < looks.size(); ++at) {
        if (!frame.dirty[at] || Blank(looks[at])) continue;
        int i = list.Find(ColoursOf(looks[at]));
        if (i < 0) return;  // too many colours to pass one by one: row by row
        ++list.counts[i];
    }
    constexpr int kWays = 4;
    Passes ways[kWays];
    ways[0].fill(0);
    for (int way = 1; way < kWays; ++way) {
        int order[ColourList::kMost];
        for (int i = 0; i < list.size; ++i) order[i] = i;
        if (way == 1) std::stable_sort(order, order + list.size, [&](int a, int b) { return list.counts[a] > list.counts[b]; });
        if (way == 3) std::stable_sort(order, order + list.size, [&](int a, int b) { return list.counts[a] < list.counts[b]; });
        ways[way].fill(0);
        for (size_t at = 0; at < looks.size(); ++at) {
            if (!frame.dirty[at]) continue;
            const Cell& look = looks[at];
            int pass = list.size;
            for (int p = 0; p < list.size; ++p) {
                int colours = list.colours[order[p]];
                if (Blank(look) ? (colours & 0xFF) == look.bg && (colours >> 8) < 16 : colours == ColoursOf(look)) {
                    pass = p;
                    break;
                }
            }
            ways[way][at] = static_cast<int8_t>(pass);
        }
    }

    // Each way tried on the surface and taken back; the shortest kept.
    frames_->Mark();
    int best = 0;
    size_t bestBytes = 0;
    for (int way = 0; way < kWays; ++way) {
        if (way > 0 && ways[way] == ways[way - 1]) continue;
        frame.passOf = ways[way];
        DrawPasses(frame);
        if (way == 0 || frames_->MarkedBytes() < bestBytes) best = way, bestBytes = frames_->MarkedBytes();
        frames_->Rewind();
    }
    frames_->Unmark();
    frame.passOf = ways[best];
}

// Where the surface erases with the background: first the whole screen,
// when more blanks of one background are to be drawn than erasing would
// make to draw again; then each row's tail of blanks on one background.
bool Presenter::Erase(const Image& looks, const Surface::ByteCosts& costs, std::array<int, kScreenRows>& tails) {
    SurfaceSize size = surface_.Size();
    if (!surface_.ErasesWithBackground() || size.rows != kScreenRows || size.cols != kScreenCols) return false;
    // Erasing on `bg` spares drawing its blanks that are not shown yet, and
    // costs drawing again what is shown and is no blank on `bg`.
    int spared[256] = {};
    int shownBlank[256] = {};
    Cell blanks[256];
    int shown = 0;
    for (size_t i = 0; i < looks.size(); ++i) {
        const Cell& look = looks[i];
        bool right = Shown(look, shown_[i]);
        shown += right;
        if (!Blank(look)) continue;
        if (!right && spared[look.bg] == 0) blanks[look.bg] = look;
        ++(right ? shownBlank : spared)[look.bg];
    }
    int best = 0;
    auto net = [&](int bg) { return spared[bg] - (shown - shownBlank[bg]); };
    for (int bg = 1; bg < 256; ++bg)
        if (net(bg) > net(best)) best = bg;
    bool erased = net(best) >= costs.eraseAll;
    if (erased) {
        // The erase shows no foreground: it sets the first glyph's on that
        // background, which is then drawn without a colour code.
        for (const Cell& look : looks)
            if (!Blank(look) && look.bg == best && look.fg < 16) {
                blanks[best].fg = look.fg;
                break;
            }
        surface_.EraseAll(blanks[best]);
        shown_.fill(blanks[best]);
    }
    for (int row = 0; row < kScreenRows; ++row) {
        const Cell* cells = &looks[static_cast<size_t>(row) * kScreenCols];
        const Cell& last = cells[kScreenCols - 1];
        if (!Blank(last)) continue;
        int from = kScreenCols, toDraw = 0;
        for (int col = kScreenCols - 1; col >= 0; --col) {
            if (!Blank(cells[col]) || cells[col].bg != last.bg) break;
            if (!Shown(cells[col], shown_[row * kScreenCols + col])) {
                from = col;
                ++toDraw;
            }
        }
        if (toDraw < costs.eraseRow) continue;
        std::copy(cells + from, cells + kScreenCols, shown_.begin() + row * kScreenCols + from);
        tails[row] = from;
    }
    return erased;
}

bool Presenter::Tried(const Screen& screen, const Image& looks, const Surface::ByteCosts& costs) {
    // Typing goes on at a shown cursor in the game's colours.
    bool typing = screen.CursorShown() && screen.Foreground() < 16;
    typing_ = Cell{' ', static_cast<uint8_t>(typing ? screen.Foreground() : kAnyForeground),
                   static_cast<uint8_t>(screen.Background())};
    const Image before = shown_;
    frames_->Mark();
    bool scrolled = false;
    bool drew = DrawCells(looks, costs, true, &scrolled);
    if (scrolled) {
        size_t withScroll = frames_->MarkedBytes();
        frames_->Rewind();
        shown_ = before;
        drew = DrawCells(looks, costs, false);
        if (withScroll < frames_->MarkedBytes()) {
            frames_->Rewind();
            shown_ = before;
            drew = DrawCells(looks, costs, true);
        }
    }
    frames_->Unmark();

    // The cursor a few cells on from where the terminal's stands: the cells
    // between, as shown, may cost less than the move.
    if (!screen.CursorShown() || (!drew && !CursorMoved(screen))) return drew;
    constexpr int kMostCells = 4;
    int row = screen.CursorRow() - 1, col = screen.CursorCol() - 1;
    for (int cells = 1; cells <= kMostCells && cells <= col; ++cells) {
        if (frames_->MoveBytes(originRow_ + row, originCol_ + col - cells) != 0) continue;
        frames_->Mark();
        surface_.PlaceCursor(originRow_ + row, originCol_ + col, true);
        size_t moved = frames_->MarkedBytes();
        frames_->Rewind();
        DrawAt(row, col - cells, std::span<const Cell>(&shown_[static_cast<size_t>(row) * kScreenCols + col - cells],
                                                      static_cast<size_t>(cells)));
        surface_.PlaceCursor(originRow_ + row, originCol_ + col, true);
        if (frames_->MarkedBytes() >= moved) frames_->Rewind();
        frames_->Unmark();
        break;
    }
    return drew;
}

// Greedy, from where the cursor stands: of the next runs in row order, the
// one the shortest move reaches; near enough for art, and no frame waits
// on a search.
void Presenter::DrawNearestFirst(const Frame& frame, int pass) {
    constexpr size_t kLookAhead = 24;
    bool done[kScreenRows * kScreenCols + kScreenRows] = {};
    size_t first = 0;  // the first run not drawn
    for (size_t drawn = 0; drawn < runs_; ++drawn) {
        while (done[first]) ++first;
        size_t pick = first, cost = SIZE_MAX;
        for (size_t i = first, seen = 0; i < runs_ && seen < kLookAhead; ++i) {
            if (done[i]) continue;
            ++seen;
            size_t bytes = frames_->MoveBytes(originRow_ + runList_[i].row, originCol_ + runList_[i].col);
            if (bytes < cost) pick = i, cost = bytes;
        }
        done[pick] = true;
        const Run& run = runList_[pick];
        // A few cells before the run, a byte each, may cost less than the
        // move to its start: " L>og Out" after CR LF is a blank, not CSI C.
        constexpr int kMostLead = 4;
        Cell cells[kMostLead + kScreenCols];
        int lead = run.length > 0 ? Lead(frame, pass, run, cells, kMostLead) : 0;
        int from = 0;
        for (int k = 1; k <= lead; ++k) {
            size_t bytes = frames_->MoveBytes(originRow_ + run.row, originCol_ + run.col - k) + static_cast<size_t>(k);
            if (bytes < cost) from = k, cost = bytes;
        }
        if (from == 0) {
            DrawListed(run);
            continue;
        }
        // Tried both ways, since a glyph may be more than a byte.
        std::copy_n(&runCells_[run.cells], run.length, cells + kMostLead);
        std::span<const Cell> led(cells + kMostLead - from, static_cast<size_t>(from + run.length));
        frames_->Mark();
        DrawAt(run.row, run.col - from, led);
        size_t ledBytes = frames_->MarkedBytes();
        frames_->Rewind();
        DrawListed(run);
        if (ledBytes < frames_->MarkedBytes()) {
            frames_->Rewind();
            DrawAt(run.row, run.col - from, led);
        }
        frames_->Unmark();
    }
}

int Presenter::Lead(const Frame& frame, int pass, const Run& run, Cell* lead, int most) const {
    const Cell& first = runCells_[run.cells];
    int n = 0;
    for (int col = run.col - 1; col >= 0 && n < most; --col) {
        size_t at = static_cast<size_t>(run.row) * kScreenCols + static_cast<size_t>(col);
        // What the terminal shows there while this pass is drawn: a cell of
        // an earlier pass as it looks; one of a later pass may take a blank
        // meanwhile; one of this pass is another run's.
        Cell sent{' ', first.fg, first.bg};
        if (frame.dirty[at] && frame.passOf[at] == pass) break;
        if (!frame.dirty[at] || frame.passOf[at] < pass) {
            const Cell& shows = frame.dirty[at] ? frame.looks[at] : shown_[at];
            if (shows.bg != first.bg || !(Blank(shows) || shows.fg == first.fg)) break;
            if (!Blank(shows)) sent = shows;
        }
        ++n;
        lead[most - n] = sent;
    }
    return n;
}

}  // namespace zyran
