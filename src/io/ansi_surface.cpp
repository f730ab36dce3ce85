#include "io/ansi_surface.h"

#include <cstdio>
#include <cstdlib>

#include "console/cp437.h"
#include "console/colors.h"
#include "io/pc_palette.h"

namespace zyran {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AnsiSurface::AppendGlyph(std::string& out, uint8_t cp437) { AppendUtf8(out, Cp437ToUnicode(cp437)); }

void AnsiSurface::Clear() {
    if (form_.sendPalette && !paletteSent_) {
        paletteSent_ = true;
        frame_ += "\x1b]4";
        for (int pc = 0; pc < 16; ++pc) {
            Rgb rgb = PcRgb(pc);
            char entry[24];
            std::snprintf(entry, sizeof entry, ";%d;#%02x%02x%02x", AnsiColor(pc), rgb.r,
                          rgb.g, rgb.b);
            frame_ += entry;
        }
        frame_ += "\x07";
    }
    // Sent with what comes next, unless that is an erase of the whole
    // screen on a background of its own, which makes it needless.
    clearPending_ = true;
    fg_ = bg_ = -1;
    row_ = col_ = -1;
}

void AnsiSurface::SendClear() {
    if (!clearPending_) return;
    clearPending_ = false;
    frame_ += kAnsiClearScreen;
    if (form_.clearHomes) row_ = col_ = 0;
}

namespace {

// A CSI sequence with one count, the count left out where it is 1.
std::string Step(int count, char final) {
    return "\x1b[" + (count == 1 ? std::string() : std::to_string(count)) + final;
}

}  // namespace

// The shortest way there: from a known place steps down or up and along
// the row (CSI B, A, C, D; a bare LF or BS a step where the terminal keeps
// them plain), or CR LF to the next row's start (never a CR alone, which a
// telnet line must pad); else the absolute move with the first column left
// out, and the top left as CSI H. The row is always written before a
// column: qodem's ANSI reads no empty row ("CSI ;10H" reaches its screen).
std::string AnsiSurface::Move(int row, int col) const {
    if (row == row_ && col == col_) return {};
    std::string best = "\x1b[" + (row == 0 && col == 0 ? std::string() : std::to_string(row + 1)) +
                       (col == 0 ? std::string() : ";" + std::to_string(col + 1)) + "H";
    if (row_ < 0 || col_ < 0) return best;
    auto consider = [&](std::string way) {
        if (way.size() < best.size()) best = std::move(way);
    };
    auto along = [&](int from) {
        if (col > from) return Step(col - from, 'C');
        if (col < from && form_.bareMoves && from - col <= 2) return std::string(static_cast<size_t>(from - col), '\b');
        return col < from ? Step(from - col, 'D') : std::string();
    };
    int down = row - row_;
    std::string vertical = down > 0 && form_.bareMoves && down <= 3 ? std::string(static_cast<size_t>(down), '\n')
                           : down > 0                               ? Step(down, 'B')
                           : down < 0                               ? Step(-down, 'A')
                                                                    : std::string();
    consider(vertical + along(col_));
    if (down == 1 || (down > 1 && form_.bareMoves && down <= 3))
        consider("\r" + std::string(static_cast<size_t>(down), '\n') + along(0));
    return best;
}

void AnsiSurface::MoveTo(int row, int col) {
    frame_ += Move(row, col);
    row_ = row;
    col_ = col;
}

// Only what changed. Bold and blink go off with SGR 22 and 25 where the
// terminal knows them, else only with a reset (SGR 0) and what it undoes.
void AnsiSurface::SetLook(const Cell& cell) {
    if (cell.fg == fg_ && cell.bg == bg_) return;
    int fg = AnsiColor(cell.fg & 15);
    int bg = AnsiColor(cell.bg & 7);
    int wasFg = fg_ >= 0 ? AnsiColor(fg_ & 15) : -1;
    bool bright = fg >= 8, blink = cell.fg >= 16 && form_.terminalBlinks;
    bool wasBright = wasFg >= 8;
    bool wasBlink = fg_ >= 16 && form_.terminalBlinks;
    bool dropBright = wasBright && !bright, dropBlink = wasBlink && !blink;
    bool reset = fg_ < 0 || bg_ < 0 || (!form_.brightCodes && !form_.offCodes && (dropBright || dropBlink));
    std::string codes;
    auto add = [&](int code) { codes += (codes.empty() ? "" : ";") + std::to_string(code); };
    if (reset) codes = "0";
    if (reset || cell.fg != fg_) {
        if (form_.brightCodes) {
            add(bright ? 90 + fg - 8 : 30 + fg);
        } else {
            if (!reset && dropBright) add(22);
            if (!reset && dropBlink) add(25);
            if (bright && (reset || !wasBright)) add(1);
            if (blink && (reset || !wasBlink)) add(5);
            if (reset || (fg & 7) != (wasFg & 7)) add(30 + (fg & 7));
        }
    }
    if (reset || cell.bg != bg_) add(40 + bg);
    frame_ += "\x1b[" + codes + "m";
    fg_ = cell.fg;
    bg_ = cell.bg;
}

void AnsiSurface::EraseAll(const Cell& blank) {
    // After a clear the colours are unknown: SetLook resets them first.
    clearPending_ = false;
    SetLook(blank);
    frame_ += "\x1b[2J";
    // ANSI.SYS and CTerm home the cursor, a VT terminal leaves it: known
    // only where the terminal said what it is.
    row_ = col_ = form_.clearHomes ? 0 : -1;
}

void AnsiSurface::EraseToEnd(int row, int col, const Cell& blank) {
    SendClear();
    MoveTo(row, col);
    // A blank shows no foreground: the one set (if not blinking) will do,
    // unless the background changes anyway and the text after is likely
    // to want another; then that goes with it.
    Cell look = blank;
    if (fg_ >= 0 && fg_ < 16 && (bg_ == blank.bg || blank.fg >= 16)) {
        look.fg = static_cast<uint8_t>(fg_);
    } else if (look.fg == kAnyForeground) {
        look.fg = 7;
    }
    SetLook(look);
    frame_ += "\x1b[K";
}

void AnsiSurface::ScrollUp(int top, int bottom, int lines) {
    SendClear();
    // The freed rows take the background in force: black. Their
    // foreground shows nothing, so the one in force stays.
    if (bg_ != 0) SetLook(Cell{' ', static_cast<uint8_t>(fg_ >= 0 && fg_ < 16 ? fg_ : 7), 0});
    // A line feed at the region's bottom scrolls the region alone; setting
    // and resetting the region both home the cursor.
    frame_ += "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r\x1b[" +
              std::to_string(bottom + 1) + "H" + std::string(static_cast<size_t>(lines), '\n') + "\x1b[r";
    row_ = col_ = -1;
}

void AnsiSurface::MarkFrame() {
    if (marked_ == kMarks) std::abort();  // a mark never dropped: the presenter's fault
    marks_[marked_++] = {frame_.size(), row_, col_, fg_, bg_, cursorShown_, clearPending_};
}

void AnsiSurface::RewindFrame() {
    const State& mark = marks_[marked_ - 1];
    frame_.resize(mark.bytes);
    row_ = mark.row;
    col_ = mark.col;
    fg_ = mark.fg;
    bg_ = mark.bg;
    cursorShown_ = mark.cursorShown;
    clearPending_ = mark.clearPending;
}

void AnsiSurface::DrawRun(int row, int col, std::span<const Cell> cells) {
    SendClear();
    MoveTo(row, col);
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        SetLook(cell);
        size_t before = frame_.size();
        AppendGlyph(frame_, cell.ch);
        ++col_;
        if (!form_.repeats) continue;
        size_t same = 0;
        while (i + 1 + same < cells.size() && cells[i + 1 + same] == cell) ++same;
        std::string rep = Step(static_cast<int>(same), 'b');
        // Only a glyph that is no control's byte (a doorway glyph's NUL is).
        bool plain = static_cast<unsigned char>(frame_[before]) >= 0x20;
        if (same == 0 || !plain || rep.size() >= same * (frame_.size() - before)) continue;
        frame_ += rep;
        col_ += static_cast<int>(same);
        i += same;
    }
    // After the last column the terminal's cursor waits to wrap, or stays
    // there where wrapping is off and the terminal is known to keep it.
    if (col_ >= Size().cols) {
        if (form_.staysAtLastColumn) {
            col_ = Size().cols - 1;
        } else {
            row_ = col_ = -1;
        }
    }
}

void AnsiSurface::PlaceCursor(int row, int col, bool visible) {
    SendClear();
    if (visible) {
        MoveTo(row, col);
        if (cursorShown_ != 1) frame_ += "\x1b[?25h";
        cursorShown_ = 1;
    } else if (cursorShown_ != 0) {
        frame_ += "\x1b[?25l";
        cursorShown_ = 0;
    }
}

void AnsiSurface::Flush() {
    SendClear();
    if (frame_.empty()) return;
    Send(frame_);
    frame_.clear();
}

}  // namespace zyran
