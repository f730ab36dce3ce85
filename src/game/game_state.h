// The one record of game variables that more than one screen uses. Six of
// its fields survive between runs in the save file.
#pragma once

#include <array>
#include <string>

namespace zyran {

// How many replies CompuChat's users have between them.
inline constexpr size_t kChatReplies = 40;

// What CompuChat remembers for the run (a game has at most one session).
struct ChatMemory {
    std::string playerHandle;
    // Moments on the game's clock, which never jumps back.
    double chatStart = 0;
    double chatEnd = 0;
    bool loggedOffWarned = false;
    std::array<bool, 11> hasSpoken{};  // users 1..10
    // One flag for each reply of the chatter's table, set once said.
    std::array<bool, kChatReplies> said{};
};

struct GameState {
    // Saved.
    std::string lastPlayDate;
    float lunaFlag = 0;
    float guestUsedFlag = 0;
    float sessionCount = 0;
    std::string boxMessage;
    std::string boxCode;
    // For one run.
    bool ansiEnabled = false;
    std::string lastNumber;
    float boxNumber = 0;
    std::array<std::string, 11> chatHandles;  // 1..10
    ChatMemory chat;
};

}  // namespace zyran
