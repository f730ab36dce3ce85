// The ways a run of the game ends.
#pragma once

namespace zyran {

struct Game;
struct Next;

// Saves the game for the next run and ends the program.
Next SaveAndExit(Game& game);

}  // namespace zyran
