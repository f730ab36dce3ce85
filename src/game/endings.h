// The ways a run of the game ends: saved, won or busted.
#pragma once

#include <string_view>

#include "console/result.h"

namespace zyran {

struct Game;
struct Next;

// Saves the game for the next run and ends the program.
Next SaveAndExit(Game& game);
// The winning screen; the save file is deleted.
Next Won(Game& game);
// The busted screen; the save file is deleted.
Next Busted(Game& game);
// At start-up, past the session limit: the sedan text, then busted.
Next BlackSedan(Game& game);

// What QUIT saves, written now: the saved items with today's date.
Status SaveGame(Game& game);
// For a front end that loses its player mid-game (a caller gone): saves as
// QUIT does, but only a game read or made at start-up and not won or lost
// since, so it never writes over one. True when it saved.
Result<bool> SaveIfInPlay(Game& game);

// Deletes the save file, asking again after six beeps for as long as that
// fails. A file that is already gone counts as deleted.
void DeleteSaveFileRetrying(Game& game, std::string_view request);

}  // namespace zyran
