// The L.A. Connection (reached only through RCP as "(213) 279-5632"): a
// chat system of slash commands, where operator mail with the right code
// word and code wins the game.
#pragma once

#include "game/calls.h"

namespace zyran {

Next LaConnection(Game& game);

}  // namespace zyran
