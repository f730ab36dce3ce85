#include "game/game.h"

namespace zyran {

int RunGame(Game& game, Next next) {
    while (next.entry) next = next.entry(game);
    return game.exitStatus;
}

}  // namespace zyran
