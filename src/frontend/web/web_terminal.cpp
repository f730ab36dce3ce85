#include "frontend/web/web_terminal.h"

#include <emscripten.h>

#include <cmath>

#include "frontend/shared/system_time.h"

namespace zyran {
namespace {

// Copies the next chunk of bytes the page took from xterm.js's onData into
// `buffer` and gives its length, or 0 after `timeoutMs` (negative: no
// limit). Sleeps on a promise that input or the timer settles.
EM_ASYNC_JS(int, zyran_next_input, (double timeoutMs, unsigned char* buffer, int size), {
    return await Module.zyranNextInput(timeoutMs, buffer, size);
});

EM_JS(void, zyran_write, (const char* text, int length), {
    Module.zyranWrite(UTF8ToString(text, length));
});

}  // namespace

void WebTerminal::PageSurface::Send(std::string_view bytes) {
    zyran_write(bytes.data(), static_cast<int>(bytes.size()));
}

double WebTerminal::Now() { return emscripten_get_now() / 1000.0; }

LocalTime WebTerminal::WallTime() { return SystemWallTime(); }

void WebTerminal::DiscardPending() { keys_.Discard(); }

std::optional<Key> WebTerminal::WaitKey(double deadline) {
    for (;;) {
        if (auto key = keys_.Next()) {
            if (key->kind == Key::Kind::Break) throw RunBrokenOff();
            return key;
        }
        double timeoutMs = -1;
        if (!std::isinf(deadline)) {
            timeoutMs = (deadline - Now()) * 1000;
            if (timeoutMs <= 0) return std::nullopt;
        }
        unsigned char buffer[4096];
        int length = zyran_next_input(timeoutMs, buffer, static_cast<int>(sizeof buffer));
        if (length <= 0) return std::nullopt;
        for (int i = 0; i < length; ++i) keys_.Feed(buffer[i]);
        // xterm.js hands over a key's whole sequence in one chunk.
        keys_.Flush();
    }
}

}  // namespace zyran
