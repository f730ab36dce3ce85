// Shows ANSI art as the PC's ANSI.SYS did: CP437 bytes from the cursor over
// the whole 25-row screen, with its cursor, erase and colour sequences.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/devices.h"
#include "console/result.h"

namespace zyran {

class Screen;

// The art's bytes that are meant to be shown: up to the first 0x1A, or
// without a trailing SAUCE record (and its comment block) when the file
// has no 0x1A before it.
std::string_view ArtBody(std::string_view bytes);

// Draws the art on the screen from its cursor. The game's colours and
// viewport are as before afterwards; the cursor is left where the art left
// it, inside the viewport. `bell` is called for each BEL byte.
// The title of the art's SAUCE record; empty where it has none.
std::string SauceTitle(std::string_view bytes);

void RenderAnsi(Screen& screen, std::string_view bytes, const std::function<void()>& bell = nullptr);

// Reads the art file `name`, matching the name in any letter case (the
// exact spelling first). Reads at most the first megabyte: no art is larger.
Result<std::string> LoadArtFile(Storage& files, std::string_view name);

}  // namespace zyran
