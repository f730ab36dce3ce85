// Shows ANSI art as the PC's ANSI.SYS did: CP437 bytes from the cursor over
// the whole 25-row screen, with its cursor, erase and colour sequences.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zyran {

class Screen;

// The art's bytes that are meant to be shown: up to the first 0x1A, or
// without a trailing SAUCE record (and its comment block) when the file
// has no 0x1A before it.
std::string_view ArtBody(std::string_view bytes);

// Draws the art on the screen from its cursor. The game's colours and
// viewport are as before afterwards; the cursor is left where the art left
// it, inside the viewport. `bell` is called for each BEL byte.
void RenderAnsi(Screen& screen, std::string_view bytes, const std::function<void()>& bell = nullptr);

enum class ArtLoad { Loaded, Missing, Unreadable };

struct ArtFile {
    ArtLoad status = ArtLoad::Missing;
    std::string bytes;
    std::string error;  // for Unreadable: what went wrong
};

// Reads the art file `name` in `directory`, matching the name in any letter
// case. Reads at most the first megabyte: no art is larger.
ArtFile LoadArtFile(const std::string& directory, std::string_view name);

}  // namespace zyran
