// CompuChat's ten users as the start-up names them, for tests that start
// at the chat without running the start-up.
#pragma once

#include "game/game_state.h"

namespace zyran::testing {

inline constexpr const char* kChatHandles[] = {
    "Killer: ", "Gran Prix: ", "Top*Dog: ", "Bad Boy: ", "Hulkster: ",
    "Flamingo: ", "Rykker: ", "Trickster: ", "Missy: ", "Wabbit: ",
};

inline void NameChatUsers(GameState& state) {
    for (int i = 1; i <= 10; ++i) state.chatHandles[i] = kChatHandles[i - 1];
}

}  // namespace zyran::testing
