#include "game/endings.h"

#include "game/game.h"
#include "game/save_file.h"
#include "present/prompts.h"

namespace zyran {

Next SaveAndExit(Game& game) {
    Console& con = game.console;
    con.SetColors(7, 0);
    con.ClearScreen();
    game.tunes.FarewellTune();
    std::string failure = WriteSaveFile(game.directory, SavedFields(game.state, con.DateText()));
    if (!failure.empty()) throw FatalError(failure);
    con.MoveCursor(4, 10);
    con.PrintLine("Thanks for playing! Your game is saved as ZYRAN47.DAT");
    con.MoveCursor(5, 10);
    con.PrintLine("Delete that file to start a new game.");
    PressAnyKey(con);
    return Next{};
}

}  // namespace zyran
