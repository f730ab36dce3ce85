/*
 * Draws the command summary from a table of lines, each with its own row and column, so a line can
 * be moved or added without touching the loop.
 */
#include "game/instructions.h"

#include "console/console.h"
#include "present/prompts.h"

namespace zyran {
namespace {

struct PlacedLine {
    int row;
    int col;
    const char* text;
};

// Rows 5, 9 and 14 are left out on purpose of spacing: the viewport is cleared first, so they stay
// blank. The texts carry marks for PrintMarkup and would show them raw through PrintLine.
constexpr PlacedLine kSummary[] = {
    {4, 4, "~Command Summary`:"},
    {6, 10, "[~F1`] at the ~Call:` prompt to view this summary."},
    {7, 10, "[~F2`] at the ~Call:` prompt to save the game."},
    {8, 10, "[~F3`] at the ~Call:` prompt redials the last number called."},
    {10, 10, "At the ~Call:` prompt, enter the number to dial in"},
    {11, 10, "###-#### format. It will be dialed and results will"},
    {12, 10, "shown in <yellow`. If it is a voice number, results"},
    {13, 10, "be shown in >green`. Read {ZYRANDOC.COM` for more."},
    {15, 15, "~Press any key:`}"},
};

}  // namespace

void ShowCommandSummary(Console& con) {
    con.ClearViewport();
    for (const PlacedLine& line : kSummary) {
        con.MoveCursor(line.row, line.col);
        PrintMarkup(con, line.text);
    }
}

}  // namespace zyran
