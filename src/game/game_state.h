// The one record of game variables that more than one screen uses. Six of
// its fields survive between runs in the save file.
#pragma once

#include <array>
#include <string>

namespace zyran {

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
};

}  // namespace zyran
