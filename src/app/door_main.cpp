/*
 * Carries one caller from opening the call to the exit status. RunDoor opens and begins the call,
 * plays the game through a front end bound to it, and hands the outcome to Farewell, which words
 * the last notice and tells the sysop of failures. The DoorCall is made first and outlives the
 * front end, because the line and the sysop's log are still needed after play.
 */
#include "app/door_main.h"

#include <cstdio>

#include "app/play.h"
#include "frontend/door/door_front_end.h"

namespace zyran {
namespace {

constexpr char kNotKept[] = "Your game could not be kept on this board right now; the sysop has been told.";

std::string Minutes(double minutes) {
    char text[32];
    // %g drops trailing zeros: 1 gives "1 minute", 10 gives "10 minutes" and 2.5 gives "2.5
    // minutes".
    std::snprintf(text, sizeof text, "%g minute%s", minutes, minutes == 1 ? "" : "s");
    return text;
}

// What the caller and the sysop are told as the door ends, and its exit
// status.
int Farewell(const Outcome& outcome, DoorCall& call) {
    DoorLine& line = call.session().line();
    SysopLog& sysop = call.sysop();
    std::string farewell;
    int status = 0;
    switch (outcome.kind) {
        case Outcome::Kind::CallerGone:
            if (outcome.why == CallerGone::Why::Dropped && !line.lostWhy().empty())
                sysop.Tell("dropped: " + line.lostWhy());
            if (outcome.why == CallerGone::Why::TimeUp)
                farewell = outcome.saved ? "Your time on the board is up; your game is saved."
                                         : "Your time on the board is up.";
            else if (outcome.why == CallerGone::Why::Idle)
                farewell = "No key for " + Minutes(call.options().idleMinutes) + (outcome.saved ? "; your game is saved." : ".");
            break;
        case Outcome::Kind::Failed:
            sysop.Tell(outcome.report);
            farewell = kNotKept;
            status = 1;
            break;
        case Outcome::Kind::Unreadable: status = 1; break;  // the sysop was told as it was asked
        case Outcome::Kind::Ended:
        case Outcome::Kind::Quit:
        case Outcome::Kind::BrokenOff: break;  // Ctrl-C: back to the board at once, nothing saved
    }
    // An empty farewell means there is nothing to tell the caller, as after Ended or Quit.
    if (!farewell.empty() && !line.lost()) call.Notice(farewell);
    return status;
}

}  // namespace

int RunDoor(const DoorOptions& options) {
    DoorCall call(options);
    // A negative status means go on; zero or more ends the door with that status.
    if (int status = call.Open(); status >= 0) return status;
    if (!call.Begin()) return 0;
    Outcome outcome;
    {
        // The block destroys the front end before Farewell writes to the line.
        DoorFrontEnd door(call);
        outcome = Play(door);
    }
    return Farewell(outcome, call);
}

}  // namespace zyran
