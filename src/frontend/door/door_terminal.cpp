#include "frontend/door/door_terminal.h"

#include <algorithm>
#include <cmath>

#include "console/cp437.h"
#include "frontend/shared/system_time.h"

namespace zyran {
void DoorTerminal::LineSurface::Send(std::string_view bytes) {
    if (!line.Write(bytes)) throw CallerGone(CallerGone::Why::Dropped);
}

void DoorTerminal::LineSurface::AppendGlyph(std::string& out, uint8_t cp437) {
    if (utf8) return AnsiSurface::AppendGlyph(out, cp437);
    if (cp437 == 0) {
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
    : start_(MonotonicSeconds()), line_(line), surface_(line, utf8, doorway && !utf8), keys_(utf8, /*scanCodes=*/true),
      timeEnd_(secondsLeft),
      idleSeconds_(idleSeconds) {}

double DoorTerminal::Now() { return MonotonicSeconds() - start_; }

LocalTime DoorTerminal::WallTime() { return SystemWallTime(); }

void DoorTerminal::DiscardPending() { keys_.Discard(); }

void DoorTerminal::Typed(const std::deque<Key>& keys) {
    for (const Key& key : keys) keys_.Push(key);
}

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
        double until = std::min({deadline, timeEnd_, lastKey_ + idleSeconds_});
        if (keys_.Pending()) until = std::min(until, now + KeyQueue::kSequenceGap);
        std::string bytes;
        switch (line_.Read(std::max(0.0, until - now), bytes)) {
            case DoorLine::Got::Gone:
            case DoorLine::Got::HungUp: throw CallerGone(CallerGone::Why::Dropped);
            case DoorLine::Got::Nothing:
                keys_.Flush();
                if (keys_.Empty() && Now() >= deadline) return std::nullopt;
                break;
            case DoorLine::Got::Bytes:
                for (char c : bytes) keys_.Feed(static_cast<uint8_t>(c));
                break;
        }
    }
}

}  // namespace zyran
