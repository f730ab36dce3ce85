// The telephone exchange of the game world: who answers a dialed number.
#pragma once

#include <string_view>

namespace zyran {

struct Game;
struct Next;

Next NumberDirectory(Game& game);

// The box number a voice number reaches: its last two characters read as a
// number, plus one, rounded to the nearest whole box; 0 when it reaches no box.
int VoiceBoxNumber(std::string_view number);

}  // namespace zyran
