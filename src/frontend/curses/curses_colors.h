// Choosing curses colours for the PC's sixteen: the terminal's depth, the
// nearest palette entries, and the colour pairs.
#pragma once

namespace zyran {

// How many colours the terminal offers, as the drawing uses them.
enum class ColorDepth { Mono, Eight, Sixteen, Palette256 };

// The palette entry (16-255) nearest the PC's own colour 0-15, so that
// brown stays brown on terminals whose first sixteen entries are themed.
int NearestPaletteEntry(int pcColor);

// The terminal colour number for a PC colour 0-15 at a depth; with eight
// colours bright foregrounds come through bold, so this gives the dim one.
int TerminalColor(int pcColor, ColorDepth depth);

// The colours of pair 0, the terminal's resting colours. curses returns to
// them after every update, so output in them needs no colour codes at all:
// red on black, the colour of everything typed at the Call: prompt.
constexpr int kRestingFg = 4;
constexpr int kRestingBg = 0;

// A colour pair number for a foreground 0-15 and background 0-7 that fits
// the terminal's pairs (64 on 8-colour terminals); the resting colours get
// pair 0.
int PairNumber(int fg, int bg, ColorDepth depth);

}  // namespace zyran
