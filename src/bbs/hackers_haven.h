// Hacker's Haven (812-6454): new-user access only, three categories of
// five messages to read.
#pragma once

#include "game/calls.h"

namespace zyran {

Next HackersHaven(Game& game);

}  // namespace zyran
