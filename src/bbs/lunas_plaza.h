// Luna's Plaza (261-6512): on the first call of a game its sysop breaks in
// and types two angry lines; after that she keeps the player out.
#pragma once

#include "game/calls.h"

namespace zyran {

Next LunasPlaza(Game& game);

}  // namespace zyran
