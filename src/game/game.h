// The running game: its console, its state and its tunes, and the shape of
// its screens. Every screen is an entry that returns the entry to run next;
// one loop runs them, so no call chain grows however long the player plays.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

// The save cannot be read, and the player did not put it aside (or the
// front end offers that its own way): the report is the reader's.
struct UnreadableSave : FatalError {
    using FatalError::FatalError;
};

// Where a call goes on, above the services: the exchange hands the game
// its dialer and its directory.
struct Routes {
    Next::Entry dialer = nullptr;
    Next::Entry directory = nullptr;
};

struct Game {
    Game(Console& console, Storage& saves, FrontEndWords words = {})
        : console(console), tunes(console), saves(saves), words(std::move(words)) {}

    Console& console;
    GameState state;
    Tunes tunes;
    // Where the save file lives: the folder played in.
    Storage& saves;
    Routes routes;
    // The front end's words where front ends differ.
    FrontEndWords words;
    // The report when the save file could not be read at start-up (not a
    // missing file), from loading it to the last-play row: the title
    // screen is shown, then the player is offered a new game or the run
    // ends with the unreadable save.
    std::optional<Failure> loadFailure;
    // The save was read (or made) at start-up, and the game has not been
    // won or lost since: only then may a run that is broken off (a door's
    // caller gone) save, so it never writes over a game.
    bool loaded = false;
    bool over = false;
    bool createdSaveFile = false;
    // The player saved and left (QUIT, F2).
    bool quit = false;
    // The names unreadable saves were put aside as, in this run.
    std::vector<std::string> putAside;
    // The front end played on, for the lines whoever runs the program
    // should know as they happen (FrontEnd::Note); none in tests of entries.
    FrontEnd* frontEnd = nullptr;
    void Note(const std::string& line) {
        if (frontEnd) frontEnd->Note(line);
    }
};

// Runs entries from `first` until one ends the program.
void RunGame(Game& game, Next first);

}  // namespace zyran
