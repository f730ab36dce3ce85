// The hub of play: the game screen with its status line and the Call:
// prompt. Every call ends by coming back to the start of the Dialer loop.
#pragma once

namespace zyran {

struct Game;
struct Next;

Next StartGameScreen(Game& game);
// One pass of the loop; the next pass is its own entry.
Next Dialer(Game& game);

}  // namespace zyran
