/*
 * Fits the PC's sixteen colours to what a terminal offers, by nearest RGB distance or by
 * renumbering, and packs a foreground and background into one pair number.
 */
#include "frontend/curses/curses_colors.h"

#include "console/colors.h"
#include "io/pc_palette.h"

namespace zyran {
namespace {

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// Takes entries from 16 up: a 6x6x6 cube, then greys from 232. Entry 130 is i = 114, levels 3, 1
// and 0, so {175, 95, 0}.
Rgb PaletteRgb(int entry) {
    if (entry >= 232) {
        int v = 8 + 10 * (entry - 232);
        return {v, v, v};
    }
    int i = entry - 16;
    return {kCubeLevels[i / 36], kCubeLevels[i / 6 % 6], kCubeLevels[i % 6]};
}

int Distance(Rgb a, Rgb b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

}  // namespace

int NearestPaletteEntry(int pcColor) {
    Rgb want = PcRgb(pcColor);
    int best = 16;
    // Strictly less, so of equally near entries the lowest wins.
    for (int entry = 16; entry < 256; ++entry)
        if (Distance(PaletteRgb(entry), want) < Distance(PaletteRgb(best), want)) best = entry;
    return best;
}

int TerminalColor(int pcColor, ColorDepth depth) {
    pcColor &= 15;
    switch (depth) {
        case ColorDepth::Palette256: return NearestPaletteEntry(pcColor);
        case ColorDepth::Sixteen: return AnsiColor(pcColor);
        default: return AnsiColor(pcColor & 7);
    }
}

int PairNumber(int fg, int bg, ColorDepth depth) {
    int mask = depth == ColorDepth::Eight ? 7 : 15;
    // The XOR moves the resting colours to 0 and keeps all pairs distinct: 4 on 0 gives 0, 15 on 7
    // gives 11 * 8 + 7 = 95.
    return ((fg & mask) ^ kRestingFg) * 8 + ((bg & 7) ^ kRestingBg);
}

}  // namespace zyran
