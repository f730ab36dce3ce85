// The program's first entry.
#pragma once

namespace zyran {

struct Game;
struct Next;

Next StartUp(Game& game);

}  // namespace zyran
