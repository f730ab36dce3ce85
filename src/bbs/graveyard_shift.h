// The Graveyard Shift (490-2166): no login, nine graves to read one key at
// a time.
#pragma once

#include "game/calls.h"

namespace zyran {

Next GraveyardShift(Game& game);

}  // namespace zyran
