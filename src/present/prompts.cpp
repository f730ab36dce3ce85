/*
 * Prints text and waits for keys through the Console it is handed, keeping no state of its own.
 * PrintMarkup goes one character at a time, since any character may be a mark, and the table
 * printers place the cursor before each entry. Colours set here are not put back afterwards.
 */
#include "present/prompts.h"

#include <string>

#include "console/colors.h"
#include "console/console.h"

namespace zyran {

// The last mark outlives the call: "~Ace>!" prints Ace in red and ! in light green, and leaves
// light green set.
void PrintMarkup(Console& con, std::string_view text) {
    if (text.empty()) return;
    for (char c : text) {
        switch (c) {
            case '~': con.SetColors(kRed, kBlack); break;
            case '`': con.SetColors(kWhite, kBlack); break;
            case '{': con.SetColors(Blink(kRed), kBlack); break;
            case '<': con.SetColors(kYellow, kBlack); break;
            case '>': con.SetColors(kLightGreen, kBlack); break;
            case '}': con.ReadKey(1); break;
            default: con.PrintText(std::string_view(&c, 1));
        }
    }
    con.PrintLine();
}

void PressAnyKey(Console& con) {
    con.SetColors(kBlack, kCyan);
    con.MoveCursor(23, 34);
    con.PrintLine("Press Any Key");
    con.ReadKey(1);
}

void PauseCounts(Console& con, long counts) { con.Pause(static_cast<double>(counts) * kCountSeconds); }

void PrintRule(Console& con, char c) { con.PrintLine(std::string(79, c)); }

void PrintLinesAt(Console& con, std::span<const PlacedLine> lines) {
    for (const PlacedLine& line : lines) {
        con.MoveCursor(line.row, line.col);
        con.PrintLine(line.text);
    }
}

// An empty text moves the cursor but prints nothing, and a colour set in one entry carries into
// the next.
void PrintMarkupAt(Console& con, std::span<const PlacedLine> lines) {
    for (const PlacedLine& line : lines) {
        con.MoveCursor(line.row, line.col);
        PrintMarkup(con, line.text);
    }
}

}  // namespace zyran
