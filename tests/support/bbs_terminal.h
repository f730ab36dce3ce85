// A caller's ANSI-BBS terminal as CTerm documents itself (SyncTERM's
// cterm.adoc): what the door's bytes leave on an 80x25 screen. Erases fill
// with the current colours; with wrapping off (CSI ?7l) a glyph in the last
// column leaves the cursor there; REP repeats the last glyph; BS and the
// cursor moves stop at the edges; DECSTBM homes the cursor. Music strings
// (CSI | ... SO) are skipped. A glyph is its CP437 byte. REP repeats the
// byte before it as cterm.c keeps it: any byte but ESC sets it, NUL, BEL
// and FF clear it, and so does every sequence once done, so REP after an
// SGR or a move does nothing.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/colors.h"
#include "console/screen.h"

namespace zyran::testing {

class BbsTerminal {
public:
    BbsTerminal() { cells.fill(Cell{' ', 7, 0}); }

    std::array<Cell, kScreenRows * kScreenCols> cells;
    int row = 0, col = 0;

    void Feed(std::string_view bytes) {
        for (char c : bytes) Take(static_cast<unsigned char>(c));
    }

    // Shows what `screen` does: each glyph and its colours, a blank's
    // background (its foreground shows nothing).
    bool Shows(const Screen& screen, std::string* why = nullptr) const {
        for (int r = 1; r <= kScreenRows; ++r)
            for (int c = 1; c <= kScreenCols; ++c) {
                const Cell& want = screen.At(r, c);
                const Cell& got = cells[(r - 1) * kScreenCols + c - 1];
                bool blank = (want.ch == ' ' || want.ch == 0) && want.fg < 16;
                if (blank ? got.ch == ' ' && got.bg == want.bg && got.fg < 16 : got == want) continue;
                if (why)
                    *why = "row " + std::to_string(r) + " col " + std::to_string(c) + ": '" +
                           std::string(1, static_cast<char>(got.ch)) + "' " + std::to_string(got.fg) + "/" +
                           std::to_string(got.bg) + " for '" + std::string(1, static_cast<char>(want.ch)) + "' " +
                           std::to_string(want.fg) + "/" + std::to_string(want.bg);
                return false;
            }
        return true;
    }

private:
    enum class State { Text, Escape, Csi, Music } state_ = State::Text;
    std::string params_;
    int fg_ = 7, bg_ = 0;
    bool blink_ = false;
    bool wrap_ = true;
    int top_ = 0, bottom_ = kScreenRows - 1;
    int last_ = -1;

    Cell Blank() const { return Cell{' ', static_cast<uint8_t>(fg_ + (blink_ ? kBlinkBit : 0)), static_cast<uint8_t>(bg_)}; }

    void Take(unsigned char c) {
        switch (state_) {
        case State::Music:
            if (c == 0x0E) state_ = State::Text;
            return;
        case State::Escape:
            state_ = c == '[' ? State::Csi : State::Text;
            params_.clear();
            return;
        case State::Csi:
            if (c == '|' && params_.empty()) {
                state_ = State::Music;
            } else if (c >= 0x40 && c <= 0x7E) {
                state_ = State::Text;
                Act(static_cast<char>(c));
                last_ = -1;
            } else {
                params_ += static_cast<char>(c);
            }
            return;
        case State::Text:
            break;
        }
        if (c == 0 || c == 0x07 || c == 0x0C) {
            last_ = -1;
        } else if (c != 0x1B) {
            last_ = c;
        }
        if (c == 0x1B) {
            state_ = State::Escape;
        } else if (c == '\r') {
            col = 0;
        } else if (c == '\n') {
            LineFeed();
        } else if (c == '\b') {
            if (col > 0) --col;
        } else if (c >= 0x20) {
            Glyph(c);
        }
    }

    void Glyph(unsigned char c) {
        cells[row * kScreenCols + col] = Cell{c, static_cast<uint8_t>(fg_ + (blink_ ? kBlinkBit : 0)), static_cast<uint8_t>(bg_)};
        if (col < kScreenCols - 1) {
            ++col;
        } else if (wrap_) {
            col = 0;
            LineFeed();
        }
    }

    void LineFeed() {
        if (row != bottom_) {
            row = std::min(row + 1, kScreenRows - 1);
            return;
        }
        std::copy(cells.begin() + (top_ + 1) * kScreenCols, cells.begin() + (bottom_ + 1) * kScreenCols,
                  cells.begin() + top_ * kScreenCols);
        std::fill(cells.begin() + bottom_ * kScreenCols, cells.begin() + (bottom_ + 1) * kScreenCols, Blank());
    }

    std::vector<int> Numbers() const {
        std::vector<int> numbers{0};
        for (char c : params_) {
            if (c == ';') numbers.push_back(0);
            else if (c >= '0' && c <= '9') numbers.back() = numbers.back() * 10 + (c - '0');
        }
        return numbers;
    }

    void Act(char final) {
        bool isPrivate = !params_.empty() && (params_[0] == '?' || params_[0] == '=');
        std::vector<int> n = Numbers();
        int count = std::max(1, n[0]);
        if (isPrivate) {
            if (params_ == "?7" && (final == 'l' || final == 'h')) wrap_ = final == 'h';
            return;
        }
        switch (final) {
        case 'H':
        case 'f':
            row = std::clamp((n[0] ? n[0] : 1) - 1, 0, kScreenRows - 1);
            col = std::clamp((n.size() > 1 && n[1] ? n[1] : 1) - 1, 0, kScreenCols - 1);
            break;
        case 'A': row = std::max(0, row - count); break;
        case 'B': row = std::min(kScreenRows - 1, row + count); break;
        case 'C': col = std::min(kScreenCols - 1, col + count); break;
        case 'D': col = std::max(0, col - count); break;
        case 'J':
            if (n[0] == 2) {
                cells.fill(Blank());
                row = col = 0;  // as ANSI.SYS and CTerm do
            }
            break;
        case 'K':
            std::fill(cells.begin() + row * kScreenCols + col, cells.begin() + (row + 1) * kScreenCols, Blank());
            break;
        case 'b':
            for (int i = 0, byte = last_; i < count && byte >= 0; ++i) Take(static_cast<unsigned char>(byte));
            break;
        case 'r':
            top_ = (n[0] ? n[0] : 1) - 1;
            bottom_ = (n.size() > 1 && n[1] ? n[1] : kScreenRows) - 1;
            row = col = 0;
            break;
        case 'm':
            for (int code : n) Sgr(code);
            break;
        default:
            break;
        }
    }

    void Sgr(int code) {
        if (code == 0) fg_ = 7, bg_ = 0, blink_ = false;
        else if (code == 1) fg_ |= 8;
        else if (code == 22) fg_ &= 7;
        else if (code == 5) blink_ = true;
        else if (code == 25) blink_ = false;
        else if (code >= 30 && code <= 37) fg_ = (fg_ & 8) | PcColorOfAnsi(code - 30);
        else if (code >= 40 && code <= 47) bg_ = PcColorOfAnsi(code - 40);
        else if (code >= 90 && code <= 97) fg_ = 8 | PcColorOfAnsi(code - 90);
    }
};

}  // namespace zyran::testing
