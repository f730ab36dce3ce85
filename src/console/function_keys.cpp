/*
 * Keeps three texts that keys can type and paints them on row kScreenRows while shown_ is true;
 * once Hide has cleared that flag, no method sets it again.
 */
#include "console/function_keys.h"

#include "console/colors.h"

namespace zyran {

void FunctionKeys::Set(int number, std::string_view text) {
    if (number < 1 || number > 3) return;
    texts_[number - 1] = std::string(text.substr(0, kMaxText));
}

const std::string* FunctionKeys::TextOf(Key key) const {
    switch (key.kind) {
        case Key::Kind::F1: return &texts_[0];
        case Key::Kind::F2: return &texts_[1];
        case Key::Kind::F3:
        case Key::Kind::Up: return &texts_[2];
        default: return nullptr;
    }
}

void FunctionKeys::Draw(Screen& screen) const {
    if (!shown_) return;
    constexpr uint8_t kEnter = 13, kArrow = 0x1B;
    for (int n = 0; n < 3; ++n) {
        // Each key takes eight columns: its number, six characters and one column left as it was,
        // so F2's number stands at 9 and its text at 10 to 15.
        int col = 1 + n * 8;
        screen.Set(kScreenRows, col, Cell{static_cast<uint8_t>('1' + n), kWhite, kBlack});
        for (int i = 0; i < 6; ++i) {
            uint8_t c = i < static_cast<int>(texts_[n].size()) ? static_cast<uint8_t>(texts_[n][i]) : ' ';
            screen.Set(kScreenRows, col + 1 + i, Cell{c == kEnter ? kArrow : c, kBlack, kWhite});
        }
    }
}

void FunctionKeys::Hide(Screen& screen) {
    shown_ = false;
    // The row is blanked in white on black, then the colours in use before are put back.
    int fg = screen.Foreground(), bg = screen.Background();
    screen.SetColors(kWhite, kBlack);
    screen.Blank(kScreenRows, kScreenRows);
    screen.SetColors(fg, bg);
}

}  // namespace zyran
