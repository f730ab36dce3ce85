// The hub of play: the game screen with its status line and the Call:
// prompt. Every call ends by coming back to the start of the Dialer loop
// (the game's route to it, game/calls.h, is how services return to it).
#pragma once

#include "game/calls.h"
#include "game/game.h"

namespace zyran {

Next StartGameScreen(Game& game);
// The start of the Call: loop.
Next Dialer(Game& game);
// The exchange's routes: the dialer and the number directory.
Routes ExchangeRoutes();

}  // namespace zyran
