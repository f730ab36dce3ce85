// CompuChat (748-2428): the guest log-in, once per game, and a timed
// session in which the player watches ten users talk, with music under it.
#pragma once

#include "game/calls.h"

namespace zyran {

Next CompuChatLogin(Game& game);

}  // namespace zyran
