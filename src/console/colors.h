// The PC's sixteen text colours. A foreground plus 16 blinks; a background
// shows only its value mod 8.
#pragma once

namespace zyran {

enum : int {
    kBlack = 0,
    kBlue = 1,
    kGreen = 2,
    kCyan = 3,
    kRed = 4,
    kMagenta = 5,
    kBrown = 6,
    kWhite = 7,
    kDarkGrey = 8,
    kLightBlue = 9,
    kLightGreen = 10,
    kLightCyan = 11,
    kLightRed = 12,
    kLightMagenta = 13,
    kYellow = 14,
    kBrightWhite = 15,
};

// ANSI numbers its colours black red green yellow blue magenta cyan white,
// the PC black blue green cyan red magenta brown white: the same swap turns
// each order into the other.
constexpr int kPcAnsiSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// The ANSI colour 0-15 of a PC colour 0-15 (the bright ones 8-15).
constexpr int AnsiColor(int pc) { return kPcAnsiSwap[pc & 7] + (pc & 8); }
// The PC colour 0-7 of an ANSI colour 0-7.
constexpr int PcColorOfAnsi(int ansi) { return kPcAnsiSwap[ansi & 7]; }

constexpr int kBlinkBit = 16;
constexpr int Blink(int color) { return color + kBlinkBit; }

}  // namespace zyran
