/*
 * Ends a run: an ending shows its screen, settles the save file and returns an empty Next, except
 * the sedan, which goes on to Busted. Leaving with a save sets game.quit; a win or a bust deletes
 * the file and sets game.over, which from then on keeps SaveIfInPlay from writing it again.
 */
#include "game/endings.h"

#include "console/colors.h"
#include "game/game.h"
#include "game/save_file.h"
#include "present/prompts.h"

namespace zyran {

Next SaveAndExit(Game& game) {
    Console& con = game.console;
    con.SetColors(kWhite, kBlack);
    con.ClearScreen();
    game.tunes.FarewellTune();
    // Comes before game.quit and the thanks, so a failed save throws with its report and the
    // player is not told that the game is saved.
    if (Status saved = SaveGame(game); !saved) throw FatalError(saved.failure().report);
    game.quit = true;
    con.MoveCursor(4, 10);
    con.PrintLine("Thanks for playing! Your game is saved as ZYRAN47.DAT");
    con.MoveCursor(5, 10);
    con.PrintLine(game.words.newGameHint);
    PressAnyKey(con);
    return Next{};
}

Next Won(Game& game) {
    Console& con = game.console;
    con.SetColors(kBlack, kYellow);
    con.ClearScreen();
    game.tunes.TriumphTune();
    con.MoveCursor(10, 15);
    con.PrintLine("You messed around with L.A. Connection successfully.");
    con.MoveCursor(12, 15);
    con.PrintLine("You deserve to be called a hacker! Good job!");
    con.MoveCursor(14, 15);
    con.PrintText("It took you ");
    con.PrintNumber(game.state.sessionCount, false);
    con.PrintLine(" sessions.");
    // Runs while the winning screen still stands: its text ends at row 14, and a failed deletion
    // writes its lines from row 20 down.
    DeleteSaveFileRetrying(game, "Insert the disk with that file and press any key");
    PressAnyKey(con);
    con.SetColors(kWhite, kBlack);
    con.ClearScreen();
    return Next{};
}

Next Busted(Game& game) {
    Console& con = game.console;
    // First the player reads what brought this on: the trace, or the sedan.
    PressAnyKey(con);
    game.tunes.BustedTune();
    con.SetColors(kBlack, kCyan);
    con.ClearScreen();
    con.MoveCursor(10, 1);
    con.PrintText("You have been busted and lost the game! You played for ");
    con.PrintNumber(game.state.sessionCount, false);
    con.PrintLine(" sessions.");
    PressAnyKey(con);
    con.SetColors(kWhite, kBlack);
    con.ClearScreen();
    DeleteSaveFileRetrying(game, "Insert the disk with that file on it and press any key");
    return Next{};
}

Next BlackSedan(Game& game) {
    Console& con = game.console;
    con.SetColors(kRed, kBlack);
    con.ClearScreen();
    con.MoveCursor(12, 1);
    game.tunes.SedanTune();
    con.PrintLine("A black sedan pulls up to your house and you are taken off to a Youth");
    con.PrintLine("Detention Center! You lose!");
    // Busted begins by waiting for a key, which keeps the sedan text up until the player has read
    // it.
    return Next{Busted};
}

Status SaveGame(Game& game) {
    // The date goes into the copy that is written; game.state keeps its old lastPlayDate.
    return WriteSaveFile(game.saves, SavedFields(game.state, game.console.DateText()));
}

Result<bool> SaveIfInPlay(Game& game) {
    // False means there was nothing to save; a save that was tried and failed comes back as the
    // failure.
    if (!game.loaded || game.over) return false;
    if (Status saved = SaveGame(game); !saved) return saved.failure();
    return true;
}

void DeleteSaveFileRetrying(Game& game, std::string_view request) {
    Console& con = game.console;
    // Set before the first try: if the run breaks off while the loop waits for a key, SaveIfInPlay
    // must not bring the finished game back.
    game.over = true;
    for (Status deleted = DeleteSaveFile(game.saves); !deleted; deleted = DeleteSaveFile(game.saves)) {
        con.MoveCursor(20, 20);
        for (int i = 0; i < 6; ++i) con.Beep();
        con.PrintLine("ZYRAN47.DAT cannot be found!");
        con.MoveCursor(21, 20);
        con.PrintLine(request);
        // The game's own lines blame a missing disk; the system's reason
        // below them tells the player what to mend.
        con.MoveCursor(22, 20);
        con.PrintLine(deleted.failure().report);
        con.ReadKey(1);
    }
}

}  // namespace zyran
