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

constexpr int kBlinkBit = 16;
constexpr int Blink(int color) { return color + kBlinkBit; }

}  // namespace zyran
