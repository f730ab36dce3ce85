#include "frontend/web/web_terminal.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "frontend/shared/system_time.h"
#include "frontend/web/web_front_end.h"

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

EM_JS(void, zyran_log, (const char* text, int length), {
    Module.zyranLog(UTF8ToString(text, length));
});

}  // namespace

void WriteToLog(std::string_view text) { zyran_log(text.data(), static_cast<int>(text.size())); }

void WebTerminal::PageSurface::Send(std::string_view bytes) {
    zyran_write(bytes.data(), static_cast<int>(bytes.size()));
}

double WebTerminal::Now() { return emscripten_get_now() / 1000.0; }

LocalTime WebTerminal::WallTime() { return SystemWallTime(); }

ByteSource::Got WebTerminal::ReadBefore(double deadline, std::string& bytes) {
    double timeoutMs = -1;
    if (!std::isinf(deadline)) timeoutMs = std::max(0.0, (deadline - Now()) * 1000);
    unsigned char buffer[4096];
    int length = zyran_next_input(timeoutMs, buffer, static_cast<int>(sizeof buffer));
    if (length <= 0) return Got::Nothing;
    bytes.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
    return Got::Bytes;
}

}  // namespace zyran
