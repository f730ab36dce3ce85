/*
 * Paints a fixed welcome, reads one line, prints the refusal and hangs up; the whole visit is a
 * single step that neither branches on the answer nor stores it.
 */
#include "bbs/rock_a_long.h"

#include "console/colors.h"
#include "game/game.h"
#include "present/prompts.h"

namespace zyran {

Next RockALong(Game& game) {
    Console& con = game.console;
    con.SetColors(kYellow, kBlack);
    con.ClearScreen();
    constexpr PlacedLine kWelcome[] = {
        {4, 30, "Welcome to Rock-a-long."},
        {6, 30, "WABBIT is the dood in charge!"},
        {10, 28, "This board is for cool doods only."},
    };
    PrintLinesAt(con, kWelcome);
    con.MoveCursor(14, 10);
    // Whatever is typed, the answer is the same.
    con.ReadLine("Password ---> ");
    con.MoveCursor(20, 10);
    con.PrintLine("You ain't no C00L D00D!");
    return HangUp(game);
}

}  // namespace zyran
