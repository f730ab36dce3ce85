// Loading the saved game at start-up, and creating a new save file when
// there is none.
#pragma once

namespace zyran {

struct Game;
struct Next;

// Blanks rows 2 and 3, shows "Loading Data..." and loads the game.
Next LoadingStep(Game& game);
Next LoadGame(Game& game);
Next CreateSaveFile(Game& game);
// The save cannot be read: the front end's question offers a new game. Yes
// puts the old file aside (never over another) and starts again; no ends
// the run with the unreadable save.
Next OfferNewGame(Game& game);

}  // namespace zyran
