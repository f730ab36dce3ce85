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
#include "io/ansi_surface.h"
#include "io/key_decoder.h"
#include "io/key_reader.h"
#include "io/presenter.h"

namespace zyran {

// The caller's time on the board and the idle limit, kept on `clock` over
// the bytes of the caller's line: reading past either ends the run.
class CallerLimits : public ByteSource {
public:
    // `secondsLeft` from the clock's zero; `idleSeconds` without a byte.
    CallerLimits(ByteSource& line, Clock& clock, double secondsLeft, double idleSeconds)
        : line_(line), clock_(clock), timeEnd_(secondsLeft), idleSeconds_(idleSeconds), lastInput_(clock.Now()) {}
    // The limits hold from the game's start to its end: the door's own
    // questions and notices are not cut short by them.
    void Hold(bool on) {
        held_ = on;
        lastInput_ = clock_.Now();
    }
    // Throws CallerGone for the time and the idle limit.
    Got ReadBefore(double deadline, std::string& bytes) override;

private:
    ByteSource& line_;
    Clock& clock_;
    double timeEnd_;
    double idleSeconds_;
    double lastInput_;
    bool held_ = true;
};

class DoorTerminal : public Clock {
public:
    // `secondsLeft`: the caller's time on the board; `idleSeconds`: how
    // long without a key before the caller is let go; `doorway`: the
    // terminal takes CTerm's doorway mode, in which a NUL before a control
    // byte draws its CP437 glyph.
    DoorTerminal(DoorLine& line, bool utf8, bool doorway, double secondsLeft, double idleSeconds);

    double Now() override;
    LocalTime WallTime() override;
    // Throws CallerGone, and RunBrokenOff for Ctrl-C.
    KeySource& keys() { return reader_; }
    Display& display() { return presenter_; }
    // The one reader of the caller's keys, for the door's own waits too.
    KeyReader& reader() { return reader_; }
    // CTerm's doorway mode, once the terminal has said it is one.
    void SetDoorway(bool doorway) { surface_.doorway = doorway; }
    // Scroll regions, for a terminal known to have them (CTerm).
    void SetKnowsCTermCodes(bool on) { surface_.SetKnowsCTermCodes(on); }
    // A run of one glyph as the glyph and REP, for a terminal that repeats.
    void SetRepeats(bool on) { surface_.SetRepeats(on); }
    // The door's modes hid the cursor: the first frame need not.
    void CursorHidden() { surface_.SetCursorHidden(); }
    // The caller's time and idle limits hold (the game) or not (the door's
    // own probe and notices).
    void HoldLimits(bool on) { limits_.Hold(on); }
    // Something else was written on the line: the next frame draws all.
    void Invalidate() { presenter_.Invalidate(); }

private:
    struct LineSurface : TrialAnsiSurface {
        LineSurface(DoorLine& line, bool utf8, bool doorway)
            : TrialAnsiSurface(AnsiForm{.brightCodes = false, .terminalBlinks = true, .sendPalette = false,
                                  .erasesWithBackground = true}),
              line(line), utf8(utf8), doorway(doorway) {}
        void Send(std::string_view bytes) override;
        void AppendGlyph(std::string& out, uint8_t cp437) override;
        DoorLine& line;
        bool utf8;
        bool doorway;
    };

    // The line's bytes on this clock; a line that is gone ends the run.
    struct LineBytes : ByteSource {
        LineBytes(DoorLine& line, Clock& clock) : line(line), clock(clock) {}
        Got ReadBefore(double deadline, std::string& bytes) override;
        DoorLine& line;
        Clock& clock;
    };

    double start_;
    DoorLine& line_;
    LineSurface surface_;
    Presenter presenter_{surface_, *this};
    LineBytes bytes_{line_, *this};
    CallerLimits limits_;
    KeyReader reader_;
};

}  // namespace zyran
