// The hub of play: the game screen with its status line and the Call:
// prompt. Every call ends by coming back to the start of the Dialer loop
// (declared with the core, game/calls.h, so services can return to it).
#pragma once

#include "game/calls.h"

namespace zyran {

Next StartGameScreen(Game& game);

}  // namespace zyran
