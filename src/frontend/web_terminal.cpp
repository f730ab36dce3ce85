#include "frontend/web_terminal.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "console/cp437.h"
#include "frontend/blink.h"
#include "frontend/system_time.h"
#include "frontend/terminal_colors.h"

namespace zyran {
namespace {

// What the page sends besides the bytes of a key: the end of one onData
// chunk, and the keys it recognised whole.
constexpr int kTimedOut = -1;
constexpr int kChunkEnd = 256;
constexpr int kF1 = 257;
constexpr int kF2 = 258;
constexpr int kF3 = 259;
constexpr int kUp = 260;
constexpr int kBreak = 261;

// The next input from the page, or kTimedOut after `timeoutMs` (negative:
// no limit). Sleeps on a promise that a key or the timer settles.
EM_ASYNC_JS(int, zyran_next_input, (double timeoutMs), {
    return await Module.zyranNextInput(timeoutMs);
});

EM_JS(void, zyran_write, (const char* text, int length), {
    Module.zyranWrite(UTF8ToString(text, length));
});

EM_JS(void, zyran_sync_storage, (), {
    Module.zyranSyncStorage();
});

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The save file's size, time and existence, to see whether it changed.
std::string Stamp(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return "gone";
    char text[96];
    std::snprintf(text, sizeof text, "%lld %lld %lld", static_cast<long long>(info.st_size),
                  static_cast<long long>(info.st_mtime), static_cast<long long>(info.st_ino));
    return text;
}

}  // namespace

WebTerminal::WebTerminal(std::string saveFile) : saveFile_(std::move(saveFile)), saveStamp_(Stamp(saveFile_)) {}

double WebTerminal::Now() { return emscripten_get_now() / 1000.0; }

LocalTime WebTerminal::WallTime() { return SystemWallTime(); }

double WebTerminal::NextRedraw() {
    if (!hasBlink_) return kForever;
    return NextBlinkChange(Now());
}

void WebTerminal::SyncSaveFile() {
    std::string stamp = Stamp(saveFile_);
    if (stamp == saveStamp_) return;
    saveStamp_ = stamp;
    zyran_sync_storage();
}

std::optional<Key> WebTerminal::WaitKey(double deadline) {
    // Before the game sleeps: a save or a deletion reaches the browser's
    // storage, so a reload finds it.
    SyncSaveFile();
    for (;;) {
        if (!pending_.empty()) {
            Key key = pending_.front();
            pending_.pop_front();
            return key;
        }
        double timeoutMs = -1;
        if (!std::isinf(deadline)) {
            timeoutMs = (deadline - Now()) * 1000;
            if (timeoutMs <= 0) return std::nullopt;
        }
        int input = zyran_next_input(timeoutMs);
        switch (input) {
            case kTimedOut: return std::nullopt;
            case kChunkEnd: decoder_.Flush(pending_); break;
            case kF1: pending_.push_back(Key::Special(Key::Kind::F1)); break;
            case kF2: pending_.push_back(Key::Special(Key::Kind::F2)); break;
            case kF3: pending_.push_back(Key::Special(Key::Kind::F3)); break;
            case kUp: pending_.push_back(Key::Special(Key::Kind::Up)); break;
            case kBreak: throw RunBrokenOff();
            default: decoder_.Feed(static_cast<uint8_t>(input), pending_);
        }
    }
}

// Only the cells that changed are sent, each run of them after one cursor
// move, colours only where they change.
void WebTerminal::Present(const Screen& screen) {
    bool blinkShown = BlinkShownAt(Now());
    if (!firstDraw_ && screen.Version() == shownVersion_ && (!hasBlink_ || blinkShown == lastBlinkShown_)) return;
    std::string out;
    if (firstDraw_) out += "\x1b[0m\x1b[2J";
    firstDraw_ = false;
    int atRow = -1, atCol = -1, fg = -1, bg = -1;
    hasBlink_ = false;
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int col = 1; col <= kScreenCols; ++col) {
            const Cell& cell = screen.At(row, col);
            bool blinking = cell.fg >= 16;
            hasBlink_ |= blinking;
            Drawn look{blinking && !blinkShown ? U' ' : Cp437ToUnicode(cell.ch),
                       TerminalColor(cell.fg & 15, ColorDepth::Sixteen), TerminalColor(cell.bg & 7, ColorDepth::Sixteen)};
            Drawn& was = shown_[(row - 1) * kScreenCols + (col - 1)];
            if (look == was) continue;
            was = look;
            if (row != atRow || col != atCol) out += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
            if (look.fg != fg || look.bg != bg) {
                fg = look.fg;
                bg = look.bg;
                out += "\x1b[0;" + std::to_string(fg < 8 ? 30 + fg : 90 + fg - 8) + ";" + std::to_string(40 + bg) + "m";
            }
            AppendUtf8(out, look.ch);
            atRow = row;
            // Past column 80 the next cell always gets its own cursor move.
            atCol = col == kScreenCols ? -1 : col + 1;
        }
    }
    lastBlinkShown_ = blinkShown;
    if (screen.CursorShown()) {
        out += "\x1b[" + std::to_string(screen.CursorRow()) + ";" + std::to_string(screen.CursorCol()) + "H";
        if (!cursorShown_) out += "\x1b[?25h";
    } else if (cursorShown_ || shownVersion_ == ~0ULL) {
        out += "\x1b[?25l";
    }
    cursorShown_ = screen.CursorShown();
    shownVersion_ = screen.Version();
    if (!out.empty()) zyran_write(out.data(), static_cast<int>(out.size()));
}

}  // namespace zyran
