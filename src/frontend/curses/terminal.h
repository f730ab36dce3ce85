// The terminal front end: ncursesw draws the screen model 80x25 (centred in
// a larger terminal), reads keys and tells the time. The terminal is
// restored on every way out.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "console/devices.h"
#include "console/screen.h"
#include "io/key_reader.h"
#include "io/presenter.h"
#include "io/surface.h"
#include "frontend/curses/curses_colors.h"

struct screen;

namespace zyran {

// The program cannot run here: no terminal, or one without terminfo.
struct TerminalUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Terminal : public Clock, public ByteSource {
public:
    // Throws TerminalUnavailable when stdin or stdout is not a terminal or
    // TERM names no terminfo entry.
    // `verbose`: what others print to stderr meanwhile (the sound
    // libraries) is shown after the terminal is restored; else it is
    // dropped.
    explicit Terminal(bool verbose = false);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    double Now() override;
    LocalTime WallTime() override;
    KeySource& keys() { return keys_; }
    Display& display() { return presenter_; }
    Got ReadBefore(double deadline, std::string& bytes) override;
    // What was typed and not read yet, curses' own buffer too.
    void DiscardPending();

    // What the sound library and others wrote to stderr while curses ran.
    std::string CapturedErrors() const;

private:
    // The hooks the presenter draws with: curses cells, cursor, refresh.
    class CursesSurface : public Surface {
    public:
        SurfaceSize Size() override;
        void Clear() override;
        void DrawRun(int row, int col, std::span<const Cell> cells) override;
        void PlaceCursor(int row, int col, bool visible) override;
        void Flush() override;

        ColorDepth depth = ColorDepth::Mono;
        bool unicode = true;
    };

    // The steps of setting up, in order.
    void CaptureStderr();
    void StartCurses();
    void SetUpColors();
    static void PrepareRestore();

    // One input from curses: a key it knows, or a byte for the decoder.
    void Take(int code, std::string& bytes);
    // Draws once for a burst of resizes; what was typed meanwhile goes to
    // `bytes`.
    Got Resized(std::string& bytes);

    // The key reader, and curses' buffer discarded with its own.
    struct Keys : KeySource {
        explicit Keys(Terminal& terminal) : terminal(terminal) {}
        std::optional<Key> WaitKey(double deadline) override { return terminal.reader_->WaitKey(deadline); }
        void WaitInput(double deadline) override { terminal.reader_->WaitInput(deadline); }
        void DiscardPending() override { terminal.DiscardPending(); }
        Terminal& terminal;
    };

    double start_;
    CursesSurface surface_;
    Presenter presenter_{surface_, *this};
    std::unique_ptr<KeyReader> reader_;
    Keys keys_{*this};
    struct screen* curses_ = nullptr;
    int savedStderr_ = -1;
    int captureFd_ = -1;
    bool verbose_ = false;
    // Times in a row the terminal was readable and gave nothing.
    int emptyReads_ = 0;
};

}  // namespace zyran
