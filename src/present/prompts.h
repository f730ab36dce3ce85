// The small screen routines the whole game shares: the colour-markup
// printer, the standard pause, the hang-up click and the full-width rule.
#pragma once

#include <span>
#include <string_view>

namespace zyran {

class Console;
struct Game;
struct Next;

// Prints one line of colour markup and ends it: "~" red, "`" white,
// "{" blinking red, "<" yellow, ">" light green, all on black; "}" waits for
// a key. An empty text prints nothing at all, not even the line end.
void PrintMarkup(Console& con, std::string_view text);

// "Press Any Key" at row 23, black on cyan, and the wait for one key.
void PressAnyKey(Console& con);

// The red click that ends a call; the dialer's next pass runs next.
Next HangUp(Game& game);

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
