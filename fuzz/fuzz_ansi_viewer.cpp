// Any bytes shown as art stay on the 25x80 screen and leave the game's
// colours, viewport and cursor where the game can use them.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/ansi_viewer.h"
#include "console/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zyran;
    Screen screen;
    screen.SetViewport(3, 24);
    screen.SetColors(4, 7);
    screen.MoveCursor(6, 1);
    RenderAnsi(screen, std::string_view(reinterpret_cast<const char*>(data), size));
    if (screen.Foreground() != 4 || screen.Background() != 7) std::abort();
    if (screen.ViewTop() != 3 || screen.ViewBottom() != 24) std::abort();
    if (screen.CursorRow() < 3 || screen.CursorRow() > 24) std::abort();
    if (screen.CursorCol() < 1 || screen.CursorCol() > kScreenCols) std::abort();
    for (int row = 1; row <= kScreenRows; ++row)
        for (int col = 1; col <= kScreenCols; ++col)
            if (screen.At(row, col).fg > 31 || screen.At(row, col).bg > 7) std::abort();
    return 0;
}
