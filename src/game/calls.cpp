#include "game/calls.h"

#include "console/colors.h"
#include "game/game.h"

namespace zyran {

Next HangUp(Game& game) {
    Console& con = game.console;
    con.SetColors(kRed, kBlack);
    con.PrintLine();
    con.PrintLine(" -) Click (-");
    return Next{Dialer};
}

}  // namespace zyran
