// What the front ends a player runs on their own machine share (a
// terminal, plain lines, a script): their options, their words, the one
// game a folder holds, and how a run's outcome is told once the terminal
// is back.
#pragma once

#include <functional>
#include <string>

#include "console/devices.h"
#include "console/outcome.h"

namespace zyran {

struct OwnMachineOptions {
    bool mute = false;
    bool verbose = false;
    bool plain = false;
    // The script's path, made absolute before -C changes folder.
    std::string script;
};

inline FrontEndWords OwnMachineWords() {
    FrontEndWords words;
    words.offerNewGame = {"Your saved game cannot be read:", "{report}", "",
                          "Start a new game? (Y/N)  The old file is kept beside the new one."};
    words.sayWhereKept = true;
    return words;
}

// A file failure, or a save the player would not put aside, is 1; any
// other end is the game's own.
int ExitStatus(const Outcome& outcome);

// The lines for whoever ran the game, as the run ends: that sound could
// not be had (`silent`), the saves put aside in `folder`, the report.
std::string Told(const Outcome& outcome, const std::string& folder, bool silent);

// Holds the folder's save for this game and runs `play` on it: a status of
// 0 or more ends the program there (a front end that could not start),
// else the outcome is told on stderr and its status returned.
using PlayInFolder = std::function<int(Storage& files, Outcome& outcome, bool& silent)>;
int PlayHere(const PlayInFolder& play);

}  // namespace zyran
