#include "present/prompts.h"

#include <string>

#include "console/console.h"
#include "game/dialer.h"
#include "game/game.h"

namespace zyran {

void PrintMarkup(Console& con, std::string_view text) {
    if (text.empty()) return;
    for (char c : text) {
        switch (c) {
            case '~': con.SetColors(4, 0); break;
            case '`': con.SetColors(7, 0); break;
            case '{': con.SetColors(20, 0); break;
            case '<': con.SetColors(14, 0); break;
            case '>': con.SetColors(10, 0); break;
            case '}': con.ReadKey(1); break;
            default: con.PrintText(std::string_view(&c, 1));
        }
    }
    con.PrintLine();
}

void PressAnyKey(Console& con) {
    con.SetColors(0, 3);
    con.MoveCursor(23, 34);
    con.PrintLine("Press Any Key");
    con.ReadKey(1);
}

Next HangUp(Game& game) {
    Console& con = game.console;
    con.SetColors(4, 0);
    con.PrintLine();
    con.PrintLine(" -) Click (-");
    return Next{Dialer};
}

void PrintRule(Console& con, char c) { con.PrintLine(std::string(79, c)); }

void PrintLinesAt(Console& con, std::span<const PlacedLine> lines) {
    for (const PlacedLine& line : lines) {
        con.MoveCursor(line.row, line.col);
        con.PrintLine(line.text);
    }
}

void PrintMarkupAt(Console& con, std::span<const PlacedLine> lines) {
    for (const PlacedLine& line : lines) {
        con.MoveCursor(line.row, line.col);
        PrintMarkup(con, line.text);
    }
}

}  // namespace zyran
