// The save file: six lines of text with CR LF line ends, texts in double
// quotes, numbers bare.
#pragma once

#include <string>
#include <string_view>

#include "console/devices.h"
#include "console/result.h"
#include "game/game_state.h"

namespace zyran {

// One saved item: its name in reports and the member it is kept in (a text
// or a number), in the order of the file. Writer, reader and SavedFields
// all walk this one list.
struct SavedItem {
    const char* name;
    std::string GameState::*text = nullptr;
    float GameState::*number = nullptr;
};

inline constexpr SavedItem kSavedItems[] = {
    {"date", &GameState::lastPlayDate},
    {"Luna flag", nullptr, &GameState::lunaFlag},
    {"guest flag", nullptr, &GameState::guestUsedFlag},
    {"session count", nullptr, &GameState::sessionCount},
    {"box message", &GameState::boxMessage},
    {"box code", &GameState::boxCode},
};

// The saved items of a new game; nothing else set.
GameState NewSavedGame();
// The saved items of `state`, with today's `date`; nothing else set.
GameState SavedFields(const GameState& state, std::string date);

// The file's exact text of the saved items. A double quote has no stored form: an apostrophe
// stands in its place, so that what is written reads back the same.
std::string SaveFileText(const GameState& saved);

// Reads the items in order into `state`. Items read before a failure stay
// read; the failure's report names the file ("ZYRAN47.DAT: ...").
Status ReadSaveText(std::string_view text, GameState& state);

// A file the player offers as their save (an upload): the items and
// nothing after them but line ends, no longer than the game reads, and
// without a byte-order mark the game would show as text.
Status CheckSaveText(std::string_view text);

// Reads the save file into `state`; Missing when there is none.
Status ReadSaveFile(Storage& files, GameState& state);

// Replaces the save file whole (the storage keeps the old one whole after
// any failure).
Status WriteSaveFile(Storage& files, const GameState& saved);

// Deletes the save file. A file that is already gone counts as deleted.
Status DeleteSaveFile(Storage& files);

}  // namespace zyran
