// The PC's line editor: typed keys echoed at the cursor, Backspace taking
// the last one back (across rows, and after the viewport scrolled), Enter
// ending the line; a function key types its text as if typed.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "console/devices.h"
#include "console/function_keys.h"
#include "console/screen.h"

namespace zyran {

// What a typed double quote becomes in a line: texts bound for the save
// file, which has no stored form for it, take an apostrophe instead.
enum class TypedQuotes { Keep, AsApostrophes };

class LineEditor {
public:
    // Typed lines are as long as the PC's line editor allowed.
    static constexpr size_t kMaxLine = 255;

    // Reads one line from the cursor; `nextKey` waits for a key.
    std::string Read(Screen& screen, const FunctionKeys& keys, const std::function<Key()>& nextKey,
                     TypedQuotes quotes);
    // Forgets a function key's text not typed yet.
    void Discard() { feed_.clear(); }

private:
    // A function key's text, still to be typed; it outlives the line it
    // was pressed in, as the PC's keyboard buffer did.
    std::deque<uint8_t> feed_;
};

}  // namespace zyran
