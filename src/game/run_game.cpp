/*
 * Calls one entry at a time; an empty first one runs nothing.
 */
#include "game/game.h"

namespace zyran {

void RunGame(Game& game, Next next) {
    while (next.entry) next = next.entry(game);
}

}  // namespace zyran
