// Cosmos (412-5696): a bare prompt; the right password only opens a second
// prompt, and every answer hangs up.
#pragma once

#include "game/calls.h"

namespace zyran {

Next Cosmos(Game& game);

}  // namespace zyran
