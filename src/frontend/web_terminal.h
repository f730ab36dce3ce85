// The web front end's screen, keyboard and clock: the screen model drawn
// into xterm.js on the page, keys from its onData, the browser's clocks.
// A wait for a key awaits a promise that a key or the wait's deadline
// settles (Asyncify), so a waiting page does nothing at all.
#pragma once

#include <array>
#include <deque>
#include <stdexcept>
#include <string>

#include "console/devices.h"
#include "console/screen.h"
#include "frontend/key_decoder.h"

namespace zyran {

// Ctrl-C on the page: the run ends at once, without saving, as in a terminal.
struct RunBrokenOff : std::runtime_error {
    RunBrokenOff() : std::runtime_error("broken off with Ctrl-C") {}
};

class WebTerminal : public Clock, public KeySource, public Display {
public:
    // `saveFile`: a change to it is written through to the browser's storage
    // before the next wait.
    explicit WebTerminal(std::string saveFile);

    double Now() override;
    LocalTime WallTime() override;
    std::optional<Key> WaitKey(double deadline) override;
    void Present(const Screen& screen) override;
    double NextRedraw() override;

    // Writes a changed save file through to storage now.
    void SyncSaveFile();

private:
    struct Drawn {
        char32_t ch = 0;
        int fg = -1;
        int bg = -1;
        bool operator==(const Drawn&) const = default;
    };


    std::string saveFile_;
    std::string saveStamp_;
    KeyDecoder decoder_{true};
    std::deque<Key> pending_;
    std::array<Drawn, kScreenRows * kScreenCols> shown_{};
    uint64_t shownVersion_ = ~0ULL;
    bool hasBlink_ = false;
    bool lastBlinkShown_ = true;
    bool cursorShown_ = false;
    bool firstDraw_ = true;
};

}  // namespace zyran
