#include "presenter/terminal_colors.h"

namespace zyran {
namespace {

// The PC's text colours, as its VGA showed them.
constexpr Rgb kPcColors[16] = {
    {0, 0, 0},      {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},    {170, 0, 170},
    {170, 85, 0},   {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85},  {85, 255, 255},
    {255, 85, 85},  {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};
// PC order (black blue green cyan red magenta brown white) to ANSI order
// (black red green yellow blue magenta cyan white).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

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

Rgb PcRgb(int pcColor) { return kPcColors[pcColor & 15]; }

int NearestPaletteEntry(int pcColor) {
    Rgb want = kPcColors[pcColor & 15];
    int best = 16;
    for (int entry = 16; entry < 256; ++entry)
        if (Distance(PaletteRgb(entry), want) < Distance(PaletteRgb(best), want)) best = entry;
    return best;
}

int TerminalColor(int pcColor, ColorDepth depth) {
    pcColor &= 15;
    switch (depth) {
        case ColorDepth::Palette256: return NearestPaletteEntry(pcColor);
        case ColorDepth::Sixteen: return kPcToAnsi[pcColor & 7] + (pcColor & 8);
        default: return kPcToAnsi[pcColor & 7];
    }
}

int PairNumber(int fg, int bg, ColorDepth depth) {
    int mask = depth == ColorDepth::Eight ? 7 : 15;
    return ((fg & mask) ^ kRestingFg) * 8 + ((bg & 7) ^ kRestingBg);
}

}  // namespace zyran
