// The door as the program runs it: its options on the command line, the
// call from the drop file to the farewell, and what the caller and the
// sysop are told as it ends.
#pragma once

#include <getopt.h>

#include <string>

#include "console/outcome.h"
#include "frontend/door/door_call.h"

namespace zyran {

// The door's options for getopt_long (a zero row ends them); each one's
// code is kDoorOptionCodes or above, clear of the program's own.
inline constexpr int kDoorOptionCodes = 512;
extern const option kDoorOptions[];
// Their lines in the program's --help.
extern const char kDoorOptionsHelp[];
// Takes the door's option `code` with its value (null for none): empty, or
// why the value is refused.
std::string TakeDoorOption(int code, const char* value, DoorOptions& options);

// What the door says as a run ends: to the caller (a line held as a
// notice; empty for none), to the sysop (empty for none), and its exit
// status.
struct Farewell {
    std::string caller;
    std::string sysop;
    int status = 0;
};
Farewell FarewellFor(const Outcome& outcome, double idleMinutes, const std::string& lostWhy);

// Runs the door for the caller of `options.dropFile` to its exit status.
int PlayDoor(const DoorOptions& options, PlayFunction play);

}  // namespace zyran
