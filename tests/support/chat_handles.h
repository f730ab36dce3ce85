// CompuChat's ten users named as the start-up names them, for tests that
// start at the chat without running the start-up.
#pragma once

#include <string>

#include "chat/chatter.h"
#include "game/game_state.h"

namespace zyran::testing {

inline void NameChatUsers(GameState& state) {
    for (int i = 1; i <= 10; ++i) state.chatHandles[i] = std::string(kChatUsers[i - 1].handle);
}

}  // namespace zyran::testing
