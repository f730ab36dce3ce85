// The terminal front end: ncursesw draws the screen model 80x25 (centred in
// a larger terminal), reads keys and tells the time. The terminal is
// restored on every way out.
#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/devices.h"
#include "console/screen.h"
#include "frontend/key_decoder.h"
#include "frontend/terminal_colors.h"

struct screen;

namespace zyran {

// The program cannot run here: no terminal, or one without terminfo.
struct TerminalUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Terminal : public Clock, public KeySource, public Display {
public:
    // Throws TerminalUnavailable when stdin or stdout is not a terminal or
    // TERM names no terminfo entry.
    Terminal();
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    double Now() override;
    LocalTime WallTime() override;
    std::optional<Key> WaitKey(double deadline) override;
    void Present(const Screen& screen) override;
    double NextRedraw() override;

    // What the sound library and others wrote to stderr while curses ran.
    std::string CapturedErrors() const;

private:
    struct Drawn {
        char32_t ch = 0;
        short pair = -1;
        int attrs = 0;
        bool operator==(const Drawn&) const = default;
    };

    void SetUpColors();
    void Redraw(const Screen& screen, bool full);
    void ShowTooSmall();
    Drawn Look(const Cell& cell, bool blinkShown) const;
    // One input from curses: a key it knows, or a byte for the decoder.
    void Take(int code);
    void FoldResizes();

    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    ColorDepth depth_ = ColorDepth::Mono;
    bool unicode_ = true;
    bool resized_ = true;
    bool tooSmall_ = false;
    bool hasBlink_ = false;
    bool lastBlinkShown_ = true;
    uint64_t shownVersion_ = ~0ULL;
    int originRow_ = 0;
    int originCol_ = 0;
    std::array<Drawn, kScreenRows * kScreenCols> shown_{};
    const Screen* lastScreen_ = nullptr;
    KeyDecoder decoder_{true};
    std::deque<Key> pending_;
    struct screen* curses_ = nullptr;
    int savedStderr_ = -1;
    int captureFd_ = -1;
};

}  // namespace zyran
