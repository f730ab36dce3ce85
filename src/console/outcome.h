// How a run of the game ended, as the one assembly (`Play`) reports it to
// the front end that ran it: each front end turns it into its exit status,
// its farewell or its page's state.
#pragma once

#include <string>
#include <vector>

#include "console/devices.h"

namespace zyran {

struct Outcome {
    enum class Kind {
        Ended,       // won, busted, or the session limit: the game is over
        Quit,        // saved and left (QUIT, F2)
        BrokenOff,   // Ctrl-C: nothing saved
        CallerGone,  // the line or terminal went, or a caller's limit came
        Unreadable,  // the save cannot be read, and was not put aside
        Failed,      // a file failure or another fault stopped the run
    };
    Kind kind = Kind::Ended;
    // CallerGone: why, and whether a game in play was saved.
    CallerGone::Why why = CallerGone::Why::Dropped;
    bool saved = false;
    // Unreadable: the reader's report; Failed: what stopped the run.
    std::string report;
    // The names unreadable saves were put aside as before the run went on.
    std::vector<std::string> putAside;
};

// Plays the game on a front end to its outcome. The front ends are given
// it by the program, which stands above the game they know nothing of.
using PlayFunction = Outcome (*)(FrontEnd&);

}  // namespace zyran
