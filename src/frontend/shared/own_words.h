// The words of the front ends a player runs on their own machine (a
// terminal, plain lines, a script): the new-game question for a save that
// cannot be read, with the reader's report, and where the old file is kept.
#pragma once

#include "console/devices.h"

namespace zyran {

inline FrontEndWords OwnMachineWords() {
    FrontEndWords words;
    words.offerNewGame = {"Your saved game cannot be read:", "{report}", "",
                          "Start a new game? (Y/N)  The old file is kept beside the new one."};
    words.sayWhereKept = true;
    return words;
}

}  // namespace zyran
