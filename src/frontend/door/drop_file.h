// The drop file a bulletin board writes for the caller it starts a door
// for: DOOR32.SYS, DOOR.SYS or DORINFOn.DEF. Boards fill these in loosely
// (time left in seconds where minutes belong, fields left blank), so every
// field is read defensively and clamped; a file that cannot be made sense
// of is refused with a report naming the file and the line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/result.h"

namespace zyran {

struct DropFile {
    enum class Format { Door32, DoorSys, DorInfo };
    Format format = Format::Door32;
    // How the caller is connected: 0 on this machine, 1 a serial port, 2 a
    // telnet socket (its descriptor in `commHandle`, -1 where the file
    // names none).
    int commType = 0;
    long commHandle = -1;
    // The board's number for the caller; 0 when the file has none.
    long userRecord = 0;
    std::string realName;
    std::string alias;
    // The caller's time left on the board, in seconds.
    long secondsLeft = 0;
    int node = 1;
    // The caller's screen rows, where the file gives them.
    std::optional<int> screenRows;
    // The board takes every NUL out of what the caller sends (Envy, which
    // names itself on DOOR32.SYS line 4): CTerm's doorway keys cannot pass.
    bool stripsNuls = false;
};

// The longest drop file read: real ones are under a kilobyte.
inline constexpr size_t kMaxDropFileBytes = 64 * 1024;

// Reads a drop file from its bytes; `name` (the file's name) tells the
// format where it is one of the known names, else the content does.
Result<DropFile> ParseDropFile(std::string_view name, std::string_view bytes);

// The folder name of the caller's own save under players/: from the user
// record where there is one, else from the alias or name, reduced to
// lower-case letters, digits and "_", with 64 bits of the SHA-256 of the
// name as given. Never a path. The folder also keeps the name it belongs
// to, so that a name which only meets another's hash is never let in.
std::string PlayerKey(const DropFile& caller);
// The name's folder as versions before this one named it (a 32-bit hash
// that two names can share); empty for a caller with a user record.
std::string EarlierPlayerKey(const DropFile& caller);

}  // namespace zyran
