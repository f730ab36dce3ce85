// Rock-a-long (855-6711), Wabbit's board: it asks for a password and turns
// every caller away.
#pragma once

#include "game/calls.h"

namespace zyran {

Next RockALong(Game& game);

}  // namespace zyran
