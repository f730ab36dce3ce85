// The telephone exchange of the game world: who answers a dialed number.
// Services reach it through the game's route (game/calls.h).
#pragma once

#include <string_view>

#include "game/calls.h"

namespace zyran {

// The box number a voice number reaches: its last two characters read as a
// number, plus one, rounded to the nearest whole box; 0 when it reaches no box.
int VoiceBoxNumber(std::string_view number);
// Who answers `lastNumber`.
Next NumberDirectory(Game& game);

}  // namespace zyran
