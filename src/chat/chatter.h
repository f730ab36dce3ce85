// The ten other users of CompuChat and everything they say: an opening
// line each, then now and then a reply of their own.
#pragma once

namespace zyran {

struct Game;

// The turn of user `user` (1..10): may pause and print one line.
void ChatTurn(Game& game, int user);

}  // namespace zyran
