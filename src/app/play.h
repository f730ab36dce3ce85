// The one assembly of the game: a console and a game on a front end's
// devices, run from the first question to a typed outcome.
#pragma once

#include "console/outcome.h"

namespace zyran {

Outcome Play(FrontEnd& frontEnd);

}  // namespace zyran
