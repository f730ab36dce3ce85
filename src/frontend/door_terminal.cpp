/*
 * Runs the game's input and output over a DoorLine. WaitKey hands out decoded keys first, then
 * waits in Read for the nearest of the game's deadline, the end of the caller's time and the idle
 * limit. A dropped line or a spent limit leaves as an exception, so an empty result means only
 * that the deadline came. Begin sets terminal modes that End undoes.
 */
#include "frontend/door_terminal.h"

#include <algorithm>
#include <cmath>

#include "console/cp437.h"
#include "frontend/system_time.h"

namespace zyran {
void DoorTerminal::LineSurface::Send(std::string_view bytes) {
    if (!line.Write(bytes)) throw CallerGone(CallerGone::Why::Dropped);
}

void DoorTerminal::LineSurface::AppendGlyph(std::string& out, uint8_t cp437) {
    if (utf8) return AnsiSurface::AppendGlyph(out, cp437);
    // A control byte would act on the caller's terminal instead of being
    // drawn: in doorway mode a NUL before it makes it a glyph, elsewhere
    // its look-alike stands in.
    if (cp437 == 0) {
        // Doorway mode would take a bare NUL as the prefix of the next byte.
        out += ' ';
        return;
    }
    if (cp437 < 0x20 || cp437 == 0x7F) {
        if (doorway) {
            out += '\0';
            out += static_cast<char>(cp437);
        } else {
            out += Cp437ToAscii(cp437);
        }
        return;
    }
    out += static_cast<char>(cp437);
}

// UTF-8 turns doorway off: AppendGlyph then never writes the NUL prefix, so Begin must not switch
// the terminal to expect it.
DoorTerminal::DoorTerminal(DoorLine& line, bool utf8, bool doorway, double secondsLeft, double idleSeconds)
    : line_(line), surface_(line, utf8, doorway && !utf8), keys_(utf8), timeEnd_(secondsLeft),
      idleSeconds_(idleSeconds) {}

double DoorTerminal::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

LocalTime DoorTerminal::WallTime() { return SystemWallTime(); }

void DoorTerminal::Begin() {
    std::string modes = "\x1b[?7l\x1b[?25l";
    if (surface_.doorway) modes += "\x1b[=255h";
    if (!line_.Write(modes)) throw CallerGone(CallerGone::Why::Dropped);
}

// The board takes over below whatever the game left on the screen.
void DoorTerminal::End() {
    line_.Write(std::string(surface_.doorway ? "\x1b[=255l" : "") + "\x1b[0m\x1b[?7h\x1b[?25h\x1b[25;1H");
}

void DoorTerminal::DiscardPending() { keys_.Discard(); }

std::optional<Key> DoorTerminal::WaitKey(double deadline) {
    for (;;) {
        if (auto key = keys_.Next()) {
            if (key->kind == Key::Kind::Break) throw RunBrokenOff();
            lastKey_ = Now();
            return key;
        }
        double now = Now();
        if (now >= timeEnd_) throw CallerGone(CallerGone::Why::TimeUp);
        if (now - lastKey_ >= idleSeconds_) throw CallerGone(CallerGone::Why::Idle);
        if (now >= deadline && !keys_.Pending()) return std::nullopt;
        // With a deadline at 10, time up at 300 and a last key at 2 with 60 idle seconds, this is
        // 10.
        double until = std::min({deadline, timeEnd_, lastKey_ + idleSeconds_});
        if (keys_.Pending()) until = std::min(until, now + KeyQueue::kSequenceGap);
        std::string bytes;
        switch (line_.Read(std::max(0.0, until - now), bytes)) {
            case DoorLine::Got::Gone:
            case DoorLine::Got::HungUp: throw CallerGone(CallerGone::Why::Dropped);
            case DoorLine::Got::Nothing:
                keys_.Flush();
                // Flush may have completed a key; the loop then returns it, even at the deadline.
                if (keys_.Empty() && Now() >= deadline) return std::nullopt;
                break;
            case DoorLine::Got::Bytes:
                for (char c : bytes) keys_.Feed(static_cast<uint8_t>(c));
                break;
        }
    }
}

}  // namespace zyran
