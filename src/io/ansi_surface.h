// A surface that writes the screen as ANSI bytes to a byte stream (the
// xterm.js page, a caller's line): cursor moves only where a run does not
// continue, colour codes only where they change, a frame sent whole at
// Flush. A front end on a byte stream says only where the bytes go.
#pragma once

#include <string>
#include <string_view>

#include "io/surface.h"

namespace zyran {

// Colours reset and the screen erased: ANSI-BBS terminals and VT ones alike.
inline constexpr char kAnsiClearScreen[] = "\x1b[0m\x1b[2J";

struct AnsiForm {
    // Bright foregrounds as SGR 90-97 (xterm's), else as bold (1) with
    // 30-37, as ANSI-BBS terminals take them.
    bool brightCodes = true;
    // Blinking text as SGR 5, left to the terminal to blink.
    bool terminalBlinks = false;
    // The PC's sixteen colours set with OSC 4 before the first frame, for a
    // terminal whose own palette would show them otherwise.
    bool sendPalette = false;
    // The terminal erases with the current background (ANSI-BBS terminals):
    // blanks are erased with CSI 2J and CSI K where that is shorter.
    bool erasesWithBackground = false;
    // The terminal has scroll regions (DECSTBM): rows that move up one are
    // scrolled, not drawn again.
    bool scrollsRegions = false;
    // Bold and blink go off alone with SGR 22 and 25 (CTerm, xterm), not
    // only with a reset that the colours must then follow.
    bool offCodes = false;
    // A run of one glyph goes as the glyph and REP (CSI n b). CTerm has it
    // since 2019, but before its revision 1.327 it repeats only a glyph
    // that came in the same read, which a slow line cannot promise.
    bool repeats = false;
    // With wrapping off (CSI ?7l, which the door sends), a glyph in the
    // last column leaves the cursor there (CTerm, VT terminals), so the
    // next row's start is CR LF away. ANSI.SYS-like ones may wrap anyway.
    bool staysAtLastColumn = false;
    // A bare LF keeps the column and BS steps back without erasing (CTerm,
    // as its manual says), so short moves down and back are a byte a step.
    bool bareMoves = false;
    // CSI 2J also homes the cursor (ANSI.SYS; CTerm, whose manual calls it
    // a violation of ECMA-48 that BBS programs rely on).
    bool clearHomes = false;
};

class AnsiSurface : public Surface {
public:
    explicit AnsiSurface(AnsiForm form) : form_(form) {}

    void Clear() override;
    void DrawRun(int row, int col, std::span<const Cell> cells) override;
    void PlaceCursor(int row, int col, bool visible) override;
    void Flush() override;
    bool BlinksItself() const override { return form_.terminalBlinks; }
    bool SavesBytes() const override { return true; }
    // A move is 6 to 8 bytes (CSI row;col H); a cell in the run's colours
    // is one. Erasing a row's tail (CSI K, after a move) pays from 8 blanks,
    // the screen (CSI 2J and drawing again what stays) from a row's worth;
    // a scroll (a region, a move, a line feed, the region reset) is about
    // 20 bytes, paid for by three rows not drawn again.
    ByteCosts Costs() const override { return {4, 8, kScreenCols, 3}; }
    bool ErasesWithBackground() const override { return form_.erasesWithBackground; }
    void EraseAll(const Cell& blank) override;
    void EraseToEnd(int row, int col, const Cell& blank) override;
    bool ScrollsRegions() const override { return form_.scrollsRegions; }
    // Once the terminal has said what it is: a CTerm (or the like) has
    // scroll regions and SGR 22 and 25, keeps to the last column, and homes
    // the cursor with a clear.
    void SetKnowsCTermCodes(bool on) {
        form_.scrollsRegions = form_.offCodes = form_.staysAtLastColumn = form_.bareMoves = form_.clearHomes = on;
    }
    void SetRepeats(bool on) { form_.repeats = on; }
    // Other bytes on the line hid the cursor (a door's modes).
    void SetCursorHidden() { cursorShown_ = 0; }
    void ScrollUp(int top, int bottom, int lines) override;

protected:
    // What a TrialAnsiSurface forwards to.
    void MarkFrame();
    size_t BytesSinceMark() const { return frame_.size() - marks_[marked_ - 1].bytes; }
    void RewindFrame();
    void UnmarkFrame() { --marked_; }
    // Where a frame's bytes go.
    virtual void Send(std::string_view bytes) = 0;
    // The bytes of one glyph (a CP437 code); UTF-8 unless overridden.
    virtual void AppendGlyph(std::string& out, uint8_t cp437);

    // The shortest way from the cursor to a cell.
    std::string Move(int row, int col) const;

private:
    void MoveTo(int row, int col);
    // The clear Clear() asked for, before anything else is sent.
    void SendClear();
    void SetLook(const Cell& cell);

    AnsiForm form_;
    std::string frame_;
    bool paletteSent_ = false;
    // What the terminal has now; -1 where unknown.
    int row_ = -1;
    int col_ = -1;
    int fg_ = -1;
    int bg_ = -1;
    int cursorShown_ = -1;
    bool clearPending_ = false;
    // What Rewind() goes back to: the presenter nests two deep.
    struct State {
        size_t bytes = 0;
        int row = -1, col = -1, fg = -1, bg = -1, cursorShown = -1;
        bool clearPending = false;
    };
    static constexpr int kMarks = 4;
    State marks_[kMarks];
    int marked_ = 0;
};

// An ANSI surface whose frames can be tried and taken back, for a front end
// that pays for bytes (the others need not carry it).
class TrialAnsiSurface : public AnsiSurface, public FrameTrials {
public:
    using AnsiSurface::AnsiSurface;
    void Mark() override { MarkFrame(); }
    size_t MarkedBytes() const override { return BytesSinceMark(); }
    void Rewind() override { RewindFrame(); }
    void Unmark() override { UnmarkFrame(); }
    size_t MoveBytes(int row, int col) const override { return Move(row, col).size(); }
};

// The UTF-8 bytes of a character.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace zyran
