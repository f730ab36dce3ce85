/*
 * Checks how the game's sixteen PC colours are turned into colour numbers and curses pairs for
 * terminals with 8, 16 or 256 colours.
 */
#include "frontend/curses/curses_colors.h"

#include <gtest/gtest.h>

#include <set>

namespace zyran {
namespace {

// The expected entries lie in the 6x6x6 cube of the 256-colour palette, numbered 16 + 36r + 6g +
// b: black is 16, white 231, and brown 130 is r=3, g=1, b=0.
TEST(CursesColors, PaletteEntriesNearestThePcsOwn) {
    EXPECT_EQ(NearestPaletteEntry(6), 130);  // brown, not olive
    EXPECT_EQ(NearestPaletteEntry(0), 16);
    EXPECT_EQ(NearestPaletteEntry(15), 231);
    EXPECT_EQ(NearestPaletteEntry(14), 227);
    EXPECT_EQ(NearestPaletteEntry(4), 124);
}

TEST(CursesColors, SixteenAndEightColourTerminalsUseAnsiOrder) {
    // PC and ANSI numbering swap the bits for red and blue, so 1 and 4 change places and 14
    // becomes 11.
    EXPECT_EQ(TerminalColor(1, ColorDepth::Sixteen), 4);   // blue
    EXPECT_EQ(TerminalColor(4, ColorDepth::Sixteen), 1);   // red
    EXPECT_EQ(TerminalColor(14, ColorDepth::Sixteen), 11); // yellow
    EXPECT_EQ(TerminalColor(14, ColorDepth::Eight), 3);    // bold makes it bright
}

TEST(CursesColors, PairNumbersFitAndTheRestingColoursArePairZero) {
    for (ColorDepth depth : {ColorDepth::Eight, ColorDepth::Sixteen, ColorDepth::Palette256}) {
        int fgs = depth == ColorDepth::Eight ? 8 : 16;
        // Eight foregrounds by eight backgrounds make 64 pairs, sixteen make 128. With that many
        // distinct values below the limit, no number is left unused.
        int limit = depth == ColorDepth::Eight ? 64 : 128;
        std::set<int> seen;
        for (int fg = 0; fg < fgs; ++fg)
            for (int bg = 0; bg < 8; ++bg) {
                int pair = PairNumber(fg, bg, depth);
                EXPECT_GE(pair, 0);
                EXPECT_LT(pair, limit);
                EXPECT_TRUE(seen.insert(pair).second) << fg << "," << bg;
            }
        // Curses reserves pair 0 for the terminal's default colours, so one combination has to be
        // assigned to it on purpose.
        EXPECT_EQ(PairNumber(kRestingFg, kRestingBg, depth), 0);
        EXPECT_EQ(PairNumber(4, 0, depth), 0);  // the Call: prompt's red
    }
}

}  // namespace
}  // namespace zyran
