/*
 * Turns the end of a call into the entry to run next, read from game.routes when asked; an empty
 * route would end the program.
 */
#include "game/calls.h"

#include "console/colors.h"
#include "game/game.h"

namespace zyran {

Next HangUp(Game& game) {
    Console& con = game.console;
    con.SetColors(kRed, kBlack);
    con.PrintLine();
    con.PrintLine(" -) Click (-");
    return ToDialer(game);
}

Next ToDialer(Game& game) { return Next{game.routes.dialer}; }

Next ToNumberDirectory(Game& game) { return Next{game.routes.directory}; }

}  // namespace zyran
