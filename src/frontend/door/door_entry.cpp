/*
 * Turns the door's command-line options into a DoorOptions, then runs one call with it.
 * TakeDoorOption is given one option at a time and answers with an empty string or the reason for
 * refusing it. PlayDoor then opens the call, starts the game's modes, lets the play function run
 * over a DoorFrontEnd, and passes the Outcome to FarewellFor. That function only chooses words and
 * an exit status; PlayDoor does the telling, while the call and its line still exist.
 */
#include "frontend/door/door_entry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/door/door_front_end.h"

namespace zyran {
namespace {

enum Code { kDoor = kDoorOptionCodes, kSocket, kUtf8, kMusic, kDoorway, kIdle, kSysopStderr };

// The whole text must be one number: strtod has to consume something and stop at the terminator,
// so "", "5x" and "abc" are refused. NaN fails both range comparisons. `value` is overwritten even
// on refusal, so it counts only after true.
bool Number(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

// "on", "off" or "auto" as the option's three settings.
template <class Setting>
bool Setting3(const char* text, Setting& setting) {
    // An unknown word leaves `setting` as it was.
    if (std::strcmp(text, "on") == 0) setting = Setting::On;
    else if (std::strcmp(text, "off") == 0) setting = Setting::Off;
    else if (std::strcmp(text, "auto") == 0) setting = Setting::Auto;
    else return false;
    return true;
}

std::string Minutes(double minutes) {
    char text[32];
    // %g drops trailing zeros: 5 gives "5 minutes", 0.5 gives "0.5 minutes", 1 gives "1 minute".
    std::snprintf(text, sizeof text, "%g minute%s", minutes, minutes == 1 ? "" : "s");
    return text;
}

}  // namespace

// required_argument makes getopt_long refuse an option without its value, which Number and
// Setting3 rely on: neither checks for null.
const option kDoorOptions[] = {
    {"door", required_argument, nullptr, kDoor},
    {"socket", required_argument, nullptr, kSocket},
    {"utf8", no_argument, nullptr, kUtf8},
    {"music", required_argument, nullptr, kMusic},
    {"doorway", required_argument, nullptr, kDoorway},
    {"idle", required_argument, nullptr, kIdle},
    {"sysop-stderr", no_argument, nullptr, kSysopStderr},
    {nullptr, 0, nullptr, 0},
};

// The defaults named here repeat those of DoorOptions (idle 5, music and doorway auto), so the two
// must change together.
const char kDoorOptionsHelp[] =
    "      --door=FILE      run as a BBS door for the caller in drop file FILE\n"
    "                       (DOOR32.SYS, DOOR.SYS or DORINFO1.DEF); each caller's\n"
    "                       game is kept in DIR/players/\n"
    "      --socket=FD      as a door: the caller's telnet socket is FD\n"
    "      --utf8           as a door: write UTF-8 instead of CP437\n"
    "      --music=WHEN     as a door: ANSI music on, off, or auto (for terminals\n"
    "                       that say they play it; the default)\n"
    "      --doorway=WHEN   as a door: CTerm's doorway mode on, off, or auto (for\n"
    "                       SyncTERM, unless the board drops NULs; the default)\n"
    "      --idle=MINUTES   as a door: let a caller go after MINUTES without a key\n"
    "                       (default 5); the game is saved\n"
    "      --sysop-stderr   as a door: the sysop's lines on stderr too (boards show\n"
    "                       a door's stderr to the caller; they are in DIR/zyran47.log,\n"
    "                       or the system log where that cannot be written)\n";

std::string TakeDoorOption(int code, const char* value, DoorOptions& options) {
    std::string text = value ? value : "";
    // Set before the value is checked, so a refused option counts as given too.
    options.doorOnly |= code != kDoor;
    switch (code) {
        case kDoor:
            options.dropFile = text;
            return text.empty() ? "--door takes the drop file's path" : "";
        case kSocket: {
            double fd = 0;
            // A descriptor must be whole: "3" passes, "3.5" is refused because the cast gives 3.
            // The range check runs first and keeps the cast within int.
            if (!Number(value, 0, 65535, fd) || fd != static_cast<int>(fd))
                return "--socket takes a descriptor number, not '" + text + "'";
            options.socket = static_cast<int>(fd);
            return "";
        }
        case kUtf8: options.utf8 = true; return "";
        case kMusic: return Setting3(value, options.music) ? "" : "--music is on, off or auto, not '" + text + "'";
        case kDoorway:
            return Setting3(value, options.doorway) ? "" : "--doorway is on, off or auto, not '" + text + "'";
        case kIdle:
            return Number(value, 0.01, 1440, options.idleMinutes)
                       ? ""
                       : "--idle takes minutes from 0.01 to 1440, not '" + text + "'";
        case kSysopStderr: options.sysopStderr = true; return "";
        default: return "no such door option";
    }
}

Farewell FarewellFor(const Outcome& outcome, double idleMinutes, const std::string& lostWhy) {
    Farewell farewell;
    switch (outcome.kind) {
        case Outcome::Kind::CallerGone:
            // A dropped caller gets no words, since the line can't carry them; the reason goes to
            // the sysop instead.
            if (outcome.why == CallerGone::Why::Dropped && !lostWhy.empty()) farewell.sysop = "dropped: " + lostWhy;
            if (outcome.why == CallerGone::Why::TimeUp)
                farewell.caller = outcome.saved ? "Your time on the board is up; your game is saved."
                                                : "Your time on the board is up.";
            else if (outcome.why == CallerGone::Why::Idle)
                farewell.caller = "No key for " + Minutes(idleMinutes) + (outcome.saved ? "; your game is saved." : ".");
            break;
        case Outcome::Kind::Failed:
            farewell.sysop = outcome.report;
            farewell.caller = "Your game could not be kept on this board right now; the sysop has been told.";
            farewell.status = 1;
            break;
        case Outcome::Kind::Unreadable: farewell.status = 1; break;  // the sysop was told as it was asked
        case Outcome::Kind::Ended:
        case Outcome::Kind::Quit:
        case Outcome::Kind::BrokenOff: break;  // Ctrl-C: back to the board at once, nothing saved
    }
    return farewell;
}

int PlayDoor(const DoorOptions& options, PlayFunction play) {
    DoorCall call(options);
    // Open gives -1 to go on; 0 and above is an exit status, with the telling already done.
    if (int status = call.Open(); status >= 0) return status;
    if (!call.Begin()) return 0;
    Outcome outcome;
    {
        // The front end holds references into `call`, so it lives in this inner block and is gone
        // before the farewell.
        DoorFrontEnd door(call);
        outcome = play(door);
    }
    DoorLine& line = call.session().line();
    Farewell farewell = FarewellFor(outcome, options.idleMinutes, line.lostWhy());
    if (!farewell.sysop.empty()) call.sysop().Tell(farewell.sysop);
    // Notice ends the game's modes and then waits for a key or its timeout, so the sysop's line is
    // written first.
    if (!farewell.caller.empty() && !line.lost()) call.Notice(farewell.caller);
    return farewell.status;
}

}  // namespace zyran
