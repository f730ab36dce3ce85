// ZYRAN-47 as a door: started by a bulletin board for one caller, played
// over the caller's own line.
#pragma once

#include "frontend/door/door_call.h"

namespace zyran {

// Plays the caller's game in `directory` (players/ under it); returns the
// exit status: 0 back to the board, 1 a file failure or the caller already
// playing, 2 a drop file, a line or a folder that cannot be used. What the
// sysop should know goes to stderr and to zyran47.log in `directory`.
int RunDoor(const DoorOptions& options);

}  // namespace zyran
