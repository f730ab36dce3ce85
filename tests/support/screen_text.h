#pragma once

#include <cstdint>
#include <string_view>

#include "console/colors.h"
#include "console/screen.h"

namespace zyran::testing {

// Text put into a screen model cell by cell, as the console would.
inline void WriteText(Screen& screen, int row, int col, std::string_view text, int fg = kWhite, int bg = kBlack) {
    screen.SetColors(fg, bg);
    screen.MoveCursor(row, col);
    for (char c : text) screen.Put(static_cast<uint8_t>(c));
}

}  // namespace zyran::testing
