// The running game: its console, its state and its tunes, and the shape of
// its screens. Every screen is an entry that returns the entry to run next;
// one loop runs them, so no call chain grows however long the player plays.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "game/game_state.h"
#include "present/tunes.h"

namespace zyran {

struct Game;

// The entry to run next; an empty one ends the program.
struct Next {
    using Entry = Next (*)(Game&);
    Entry entry = nullptr;
};

// A failure that stops the program: the report names the file and the cause.
struct FatalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Game {
    Game(Console& console, Storage& saves) : console(console), tunes(console), saves(saves) {}

    Console& console;
    GameState state;
    Tunes tunes;
    // Where the save file lives: the folder played in.
    Storage& saves;
    // The report when the save file could not be read at start-up (not a
    // missing file): the title screen is shown, then the program stops.
    std::optional<Failure> loadFailure;
    // The save was read (or made) at start-up, and the game has not been
    // won or lost since: only then may a run that is broken off (a door's
    // caller gone) save, so it never writes over a game.
    bool loaded = false;
    bool over = false;
    bool createdSaveFile = false;
    // The farewell's second line: how this player starts a new game, or
    // what they can do where they cannot reach the file.
    std::string newGameHint = "Delete that file to start a new game.";
};

// Runs entries from `first` until one ends the program.
void RunGame(Game& game, Next first);

}  // namespace zyran
