#include "bbs/cosmos.h"

#include "console/colors.h"
#include "game/game.h"
#include "present/text.h"

namespace zyran {

Next Cosmos(Game& game) {
    Console& con = game.console;
    // No clear: the prompt stands below the dialed number.
    con.SetColors(kYellow, kBlack);
    if (UpperCase(con.ReadLine(">")) == "COPPER!KEY") con.ReadLine("Cosmos Number Check/Code:");
    return HangUp(game);
}

}  // namespace zyran
