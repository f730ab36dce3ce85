// The PC's programmable function keys F1-F3: the text each one types, and
// the key line on row 25 that shows them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/devices.h"
#include "console/screen.h"

namespace zyran {

class FunctionKeys {
public:
    static constexpr size_t kMaxText = 15;

    // Fn types `text`, cut to its first 15 characters.
    void Set(int number, std::string_view text);
    // What a key types: F1-F3, and Up as a second F3 (for terminals that
    // keep the function keys); nothing for other keys.
    const std::string* TextOf(Key key) const;
    // Each key's number and the first six characters of its text, Enter
    // shown as an arrow, on row 25 until the line is hidden.
    void Draw(Screen& screen) const;
    void Hide(Screen& screen);

private:
    std::array<std::string, 3> texts_;
    bool shown_ = true;
};

}  // namespace zyran
