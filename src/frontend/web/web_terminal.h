// The web front end's screen, keyboard and clock: the presenter's frames
// written as ANSI bytes into xterm.js on the page, the raw bytes of its
// onData decoded into keys, the browser's clocks. A wait for a key awaits
// a promise that input or the wait's deadline settles (Asyncify), so a
// waiting page does nothing at all.
#pragma once

#include <stdexcept>
#include <string>

#include "console/devices.h"
#include "io/ansi_surface.h"
#include "io/key_reader.h"
#include "io/presenter.h"

namespace zyran {

class WebTerminal : public Clock, public ByteSource {
public:
    double Now() override;
    LocalTime WallTime() override;
    // Throws RunBrokenOff for Ctrl-C.
    KeySource& keys() { return reader_; }
    Display& display() { return presenter_; }
    Got ReadBefore(double deadline, std::string& bytes) override;

private:
    // xterm.js is 80x25 and blinks nothing itself; the page's palette is
    // the PC's, sent with the first frame.
    struct PageSurface : AnsiSurface {
        PageSurface()
            : AnsiSurface(AnsiForm{.brightCodes = true, .terminalBlinks = false, .sendPalette = true,
                                  .scrollsRegions = true}) {}
        void Send(std::string_view bytes) override;
    };

    PageSurface surface_;
    Presenter presenter_{surface_, *this};
    KeyReader reader_{*this, *this, true};
};

}  // namespace zyran
