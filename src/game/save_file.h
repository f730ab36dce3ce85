// The save file: six lines of text with CR LF line ends, texts in double
// quotes, numbers bare.
#pragma once

#include <string>
#include <string_view>

#include "game/game_state.h"

namespace zyran {

inline constexpr char kSaveFileName[] = "ZYRAN47.DAT";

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
// read. Returns the failure's report ("ZYRAN47.DAT: ..."), empty when all
// six were read.
std::string ReadSaveText(std::string_view text, GameState& state);

enum class SaveRead { Loaded, Missing, Failed };

// Reads `directory`/ZYRAN47.DAT into `state`; `report` names a failure.
SaveRead ReadSaveFile(const std::string& directory, GameState& state, std::string& report);

// Writes a temporary file beside the old one and renames it over it, so a
// failed write leaves the old save whole. A save file that is a symbolic link
// is written at its target; one the player may not write is not replaced. Returns the failure's report,
// empty on success.
std::string WriteSaveFile(const std::string& directory, const GameState& saved);

// Deletes the save file (a link's target, not the link). A file that is
// already gone counts as deleted.
// Returns the failure's report, empty on success.
std::string DeleteSaveFile(const std::string& directory);

}  // namespace zyran
