#include "game/startup.h"

#include "game/game.h"
#include "game/loading.h"

namespace zyran {

// The title and welcome screens come later; for now the game loads and
// goes straight to the game screen.
Next StartUp(Game& game) {
    Console& con = game.console;
    con.HideKeyLine();
    con.SetWidth(80);
    con.SeedRandom(con.SecondsSinceMidnight());
    con.SetColors(0, 15);
    con.ClearScreen();
    return LoadingStep(game);
}

}  // namespace zyran
