#include "frontend/door/door_terminal.h"

#include <algorithm>
#include <cmath>

#include "console/cp437.h"
#include "frontend/shared/system_time.h"

namespace zyran {
namespace {

// A modem or a far telnet hop splits an arrow's ESC from its "[A" by a
// tenth of a second and more; no key of the game is a lone ESC, so the
// wait costs nothing.
constexpr double kLineSequenceGap = 0.3;

}  // namespace

void DoorTerminal::LineSurface::Send(std::string_view bytes) {
    if (!line.Write(bytes)) throw CallerGone(CallerGone::Why::Dropped);
}

void DoorTerminal::LineSurface::AppendGlyph(std::string& out, uint8_t cp437) {
    if (utf8) return AnsiSurface::AppendGlyph(out, cp437);
    // NUL and 0xFF both draw as a blank; a board that passes 0xFF on
    // undoubled would have a telnet caller take it for a command.
    if (cp437 == 0 || cp437 == 0xFF) {
        out += ' ';
        return;
    }
    if (cp437 < 0x20 || cp437 == 0x7F) {
        // In doorway mode a NUL before a control byte makes it a glyph.
        // Elsewhere BBS terminals draw most control bytes as their glyphs,
        // as every .ANS file expects; only those they act on (ENQ, BEL to
        // SI, ESC, DEL) get a look-alike.
        if (doorway) {
            out += '\0';
            out += static_cast<char>(cp437);
        } else if (cp437 == 0x05 || (cp437 >= 0x07 && cp437 <= 0x0F) || cp437 == 0x1B || cp437 == 0x7F) {
            out += Cp437ToAscii(cp437);
        } else {
            out += static_cast<char>(cp437);
        }
        return;
    }
    out += static_cast<char>(cp437);
}

DoorTerminal::DoorTerminal(DoorLine& line, bool utf8, bool doorway, double secondsLeft, double idleSeconds)
    : start_(MonotonicSeconds()), line_(line), surface_(line, utf8, doorway && !utf8),
      limits_(bytes_, *this, secondsLeft, idleSeconds), reader_(limits_, *this, utf8, /*scanCodes=*/true, kLineSequenceGap) {
    // Every byte is the caller's time on a slow line.
    presenter_.DrawShortest(surface_);
}

double DoorTerminal::Now() { return MonotonicSeconds() - start_; }

LocalTime DoorTerminal::WallTime() { return SystemWallTime(); }


ByteSource::Got DoorTerminal::LineBytes::ReadBefore(double deadline, std::string& bytes) {
    switch (line.Read(std::max(0.0, deadline - clock.Now()), bytes)) {
        case DoorLine::Heard::Gone:
        case DoorLine::Heard::HungUp: throw CallerGone(CallerGone::Why::Dropped);
        case DoorLine::Heard::Nothing: return Got::Nothing;
        case DoorLine::Heard::Bytes: return Got::Bytes;
    }
    return Got::Nothing;
}

ByteSource::Got CallerLimits::ReadBefore(double deadline, std::string& bytes) {
    if (!held_) return line_.ReadBefore(deadline, bytes);
    double now = clock_.Now();
    if (now >= timeEnd_) throw CallerGone(CallerGone::Why::TimeUp);
    if (now - lastInput_ >= idleSeconds_) throw CallerGone(CallerGone::Why::Idle);
    // Woken at either limit, which the next read then meets.
    Got got = line_.ReadBefore(std::min({deadline, timeEnd_, lastInput_ + idleSeconds_}), bytes);
    if (got == Got::Bytes) lastInput_ = clock_.Now();
    return got;
}

}  // namespace zyran
