// The small screen routines the whole game shares: the colour-markup
// printer, the standard pause and the full-width rule. (The hang-up click
// ends a call, so it lives with the game: game/calls.h.)
#pragma once

#include <span>
#include <string_view>

namespace zyran {

class Console;

// Prints one line of colour markup and ends it: "~" red, "`" white,
// "{" blinking red, "<" yellow, ">" light green, all on black; "}" waits for
// a key. An empty text prints nothing at all, not even the line end.
void PrintMarkup(Console& con, std::string_view text);

// "Press Any Key" at row 23, black on cyan, and the wait for one key.
void PressAnyKey(Console& con);

// The old game paused by counting in an empty loop; one count here is
// 0.1 ms of the game's clock, so 3000 counts are 0.3 s.
inline constexpr double kCountSeconds = 0.0001;
void PauseCounts(Console& con, long counts);

// A line of 79 copies of a character.
void PrintRule(Console& con, char c);

// A text placed on the screen: screens are written as tables of these.
struct PlacedLine {
    int row;
    int col;
    const char* text;
};

// Each line by MoveCursor and PrintLine.
void PrintLinesAt(Console& con, std::span<const PlacedLine> lines);
// Each line by MoveCursor and PrintMarkup.
void PrintMarkupAt(Console& con, std::span<const PlacedLine> lines);

}  // namespace zyran
