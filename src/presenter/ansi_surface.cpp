/*
 * Turns clears, cursor moves and runs of cells into ANSI escape sequences, gathered in frame_
 * until Flush hands them to Send as one piece. The surface remembers the colours and the cursor
 * place it last wrote and leaves out codes that would repeat them. A remembered value of -1 means
 * unknown and forces the next code out.
 */
#include "presenter/ansi_surface.h"

#include <cstdio>

#include "console/cp437.h"
#include "presenter/terminal_colors.h"

namespace zyran {

// The lead byte tells the length and each later byte carries six bits: U+2588 becomes E2 96 88.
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
    // The palette goes out once, ahead of the first erase; later clears skip it.
    if (form_.sendPalette && !paletteSent_) {
        paletteSent_ = true;
        frame_ += "\x1b]4";
        for (int pc = 0; pc < 16; ++pc) {
            Rgb rgb = PcRgb(pc);
            char entry[24];
            std::snprintf(entry, sizeof entry, ";%d;#%02x%02x%02x", TerminalColor(pc, ColorDepth::Sixteen), rgb.r,
                          rgb.g, rgb.b);
            frame_ += entry;
        }
        frame_ += "\x07";
    }
    frame_ += "\x1b[0m\x1b[2J";
    fg_ = bg_ = -1;
    row_ = col_ = -1;
}

void AnsiSurface::MoveTo(int row, int col) {
    if (row == row_ && col == col_) return;
    frame_ += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
    row_ = row;
    col_ = col;
}

void AnsiSurface::SetLook(const Cell& cell) {
    if (cell.fg == fg_ && cell.bg == bg_) return;
    int fg = TerminalColor(cell.fg & 15, ColorDepth::Sixteen);
    int bg = TerminalColor(cell.bg & 7, ColorDepth::Sixteen);
    // The leading 0 drops bold and blink left by the look before, which a new colour code alone
    // would not end.
    frame_ += "\x1b[0;";
    if (form_.brightCodes) {
        // PC colour 12 is terminal colour 9: written as 91 here, or as 1;31 in the branch below.
        frame_ += std::to_string(fg < 8 ? 30 + fg : 90 + fg - 8);
    } else {
        if (fg >= 8) frame_ += "1;";
        if (cell.fg >= 16 && form_.terminalBlinks) frame_ += "5;";
        frame_ += std::to_string(30 + (fg & 7));
    }
    frame_ += ";" + std::to_string(40 + bg) + "m";
    fg_ = cell.fg;
    bg_ = cell.bg;
}

void AnsiSurface::DrawRun(int row, int col, std::span<const Cell> cells) {
    MoveTo(row, col);
    for (const Cell& cell : cells) {
        SetLook(cell);
        AppendGlyph(frame_, cell.ch);
        ++col_;
    }
    // After the last column the terminal's cursor waits to wrap: the next
    // cell always gets its own move.
    if (col_ >= Size().cols) row_ = col_ = -1;
}

void AnsiSurface::PlaceCursor(int row, int col, bool visible) {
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
    if (frame_.empty()) return;
    Send(frame_);
    frame_.clear();
}

}  // namespace zyran
