// Pirate's Cove (263-1100): an access ID, then the sysop's special message
// and eight messages, among them the road to the L.A. Connection.
#pragma once

#include "game/calls.h"

namespace zyran {

Next PiratesCove(Game& game);

}  // namespace zyran
