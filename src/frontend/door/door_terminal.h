// The door front end: the presenter's frames written as ANSI-BBS bytes to
// the caller's line (CP437 glyphs, or UTF-8 for a board that converts
// nothing), keys decoded from the line's bytes, the caller's time on the
// board and an idle limit kept on the clock.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>

#include "console/devices.h"
#include "frontend/door/door_line.h"
#include "presenter/ansi_surface.h"
#include "presenter/key_decoder.h"
#include "presenter/presenter.h"

namespace zyran {

// The run ends for the caller's sake: their time is up, they typed nothing
// for too long, or the line is gone. The game saves as QUIT does.
struct CallerGone : std::runtime_error {
    enum class Why { TimeUp, Idle, Dropped };
    explicit CallerGone(Why why) : std::runtime_error("the caller is gone"), why(why) {}
    Why why;
};

class DoorTerminal : public Clock, public KeySource {
public:
    // `secondsLeft`: the caller's time on the board; `idleSeconds`: how
    // long without a key before the caller is let go; `doorway`: the
    // terminal takes CTerm's doorway mode, in which a NUL before a control
    // byte draws its CP437 glyph.
    DoorTerminal(DoorLine& line, bool utf8, bool doorway, double secondsLeft, double idleSeconds);

    double Now() override;
    LocalTime WallTime() override;
    // Throws CallerGone, and RunBrokenOff for Ctrl-C.
    std::optional<Key> WaitKey(double deadline) override;
    void DiscardPending() override;
    Display& display() { return presenter_; }
    // Bytes the caller typed before the game began (while the terminal was
    // asked its size): keys like the others.
    void Typed(const std::deque<Key>& keys);
    // Something else was written on the line: the next frame draws all.
    void Invalidate() { presenter_.Invalidate(); }

private:
    struct LineSurface : AnsiSurface {
        LineSurface(DoorLine& line, bool utf8, bool doorway)
            : AnsiSurface(AnsiForm{.brightCodes = false, .terminalBlinks = true, .sendPalette = false,
                                  .erasesWithBackground = true}),
              line(line), utf8(utf8), doorway(doorway) {}
        void Send(std::string_view bytes) override;
        void AppendGlyph(std::string& out, uint8_t cp437) override;
        DoorLine& line;
        bool utf8;
        bool doorway;
    };

    double start_;
    DoorLine& line_;
    LineSurface surface_;
    Presenter presenter_{surface_, *this};
    KeyQueue keys_;
    double timeEnd_;
    double idleSeconds_;
    double lastKey_ = 0;
};

}  // namespace zyran
