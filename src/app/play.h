// The one assembly of the game: a console and a game on a front end's
// devices, run from the first question to a typed outcome that each entry
// turns into its exit status, its notice or its page's state.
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

Outcome Play(FrontEnd& frontEnd);

}  // namespace zyran
