// ZYRAN-47 as a door: started by a bulletin board for one caller, played
// over the caller's own line.
#pragma once

#include <string>

namespace zyran {

struct DoorOptions {
    // Read from the folder the board started the door in.
    std::string dropFile;
    // The folder played in (-C); empty: the current one.
    std::string directory;
    // A socket the board handed over (--socket FD); -1: the drop file's,
    // or standard input and output.
    int socket = -1;
    bool utf8 = false;
    enum class Music { Auto, On, Off } music = Music::Auto;
    double idleMinutes = 10;
};

// Plays the caller's game in `directory` (players/ under it); returns the
// exit status: 0 back to the board, 1 a file failure or the caller already
// playing, 2 a drop file, a line or a folder that cannot be used. What the
// sysop should know goes to stderr and to zyran47.log in `directory`.
int RunDoor(const DoorOptions& options);

}  // namespace zyran
