// The ways to draw a frame on a line that pays for every byte, and the
// choice among them by what the surface would send for each.
#include <algorithm>
#include <cstdint>

#include "io/presenter.h"

namespace zyran {

namespace {

using Passes = std::array<int8_t, kScreenRows * kScreenCols>;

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
    Passes ways[3];
    ways[0].fill(0);
    ways[1].fill(0);
    ways[2].fill(0);

    // A colour at a time, the commonest first, each over every row: a
    // colour is set once a frame, not at every change along a row. A blank
    // goes with the first pass on its background (it shows no foreground).
    ColourList list;
    bool fits = true;
    for (size_t at = 0; at < looks.size() && fits; ++at) {
        if (!frame.dirty[at] || Blank(looks[at])) continue;
        int i = list.Find(ColoursOf(looks[at]));
        fits = i >= 0;
        if (fits) ++list.counts[i];
    }
    if (fits) {
        int order[ColourList::kMost];
        for (int i = 0; i < list.size; ++i) order[i] = i;
        std::stable_sort(order, order + list.size, [&](int a, int b) { return list.counts[a] > list.counts[b]; });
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
            ways[1][at] = static_cast<int8_t>(pass);
        }
    }

    // Row by row, but a short run between two runs of one other colour is
    // left for a pass of its colour after: two colour changes saved for a
    // move.
    constexpr int kShortRun = 6;
    ColourList later;
    for (int row = 0; row < kScreenRows && fits; ++row) {
        // The row's changed glyphs as runs of one colour.
        int from[kScreenCols], to[kScreenCols], colours[kScreenCols];
        int runs = 0;
        for (int col = 0; col < frame.tails[row]; ++col) {
            size_t at = static_cast<size_t>(row) * kScreenCols + col;
            if (!frame.dirty[at] || Blank(looks[at])) continue;
            int c = ColoursOf(looks[at]);
            if (runs > 0 && colours[runs - 1] == c) {
                to[runs - 1] = col + 1;
            } else {
                from[runs] = col, to[runs] = col + 1, colours[runs] = c;
                ++runs;
            }
        }
        for (int i = 1; i + 1 < runs && fits; ++i) {
            if (colours[i - 1] != colours[i + 1] || to[i] - from[i] > kShortRun) continue;
            int pass = later.Find(colours[i]);
            fits = pass >= 0;
            for (int col = from[i]; col < to[i] && fits; ++col) {
                size_t at = static_cast<size_t>(row) * kScreenCols + col;
                if (frame.dirty[at] && ColoursOf(looks[at]) == colours[i]) ways[2][at] = static_cast<int8_t>(1 + pass);
            }
        }
    }
    if (!fits) ways[2] = ways[0];

    // Each way tried on the surface and taken back; the shortest kept.
    frames_->Mark();
    size_t best = 0, bestBytes = 0;
    for (size_t way = 0; way < 3; ++way) {
        if (way > 0 && ways[way] == ways[way - 1]) continue;
        frame.passOf = ways[way];
        DrawPasses(frame);
        if (way == 0 || frames_->MarkedBytes() < bestBytes) best = way, bestBytes = frames_->MarkedBytes();
        frames_->Rewind();
    }
    frame.passOf = ways[best];
}

}  // namespace zyran
