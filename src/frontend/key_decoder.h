// Turns the bytes a terminal sends into the game's keys, once curses has
// taken the function and arrow keys it knows. Whole escape sequences and
// control strings the game has no use for (unknown keys, pastes, mouse
// reports, answers to queries) become one key that types nothing; a UTF-8
// character outside ASCII is one such key; a byte that is no character is
// dropped. Nothing here waits: the terminal calls Flush when no byte has
// come for a moment, so a half sequence never holds up the keys after it.
#pragma once

#include <cstdint>
#include <deque>

#include "console/devices.h"

namespace zyran {

class KeyDecoder {
public:
    // `utf8`: the terminal sends UTF-8 (else every byte is a character).
    explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

    // One byte from the terminal; the keys it completes go to `keys`.
    void Feed(uint8_t byte, std::deque<Key>& keys);
    // Ends whatever is half read: no more of it is coming.
    void Flush(std::deque<Key>& keys);
    // In the middle of a sequence: more bytes of it may follow at once.
    bool Pending() const { return state_ != State::Ground; }

private:
    enum class State : uint8_t { Ground, Escape, Intermediate, Csi, Ss3, Mouse, String, StringEscape, Utf8 };

    void Ground(uint8_t byte, std::deque<Key>& keys);
    // The sequence ends as one key that types nothing.
    void Swallowed(std::deque<Key>& keys);

    bool utf8_;
    State state_ = State::Ground;
    int left_ = 0;     // bytes still wanted (UTF-8 continuation, mouse report)
    int length_ = 0;   // bytes taken into the current sequence
};

}  // namespace zyran
