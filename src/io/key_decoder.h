// Turns the bytes a terminal sends into the game's keys, for every front
// end that reads a byte stream (the page's xterm.js, a caller's line, and
// the bytes curses leaves undecoded). F1-F3 and Up come as the sequences
// of xterm, VT220/rxvt, tmux and the Linux console; Enter, Backspace and
// Ctrl-C as their bytes. Whole escape sequences and control strings the
// game has no use for (unknown keys, pastes, mouse reports, answers to
// queries) become one key that types nothing; a UTF-8 character outside
// ASCII is one such key; a byte that is no character is dropped. A PC
// terminal (SyncTERM in its doorway mode) sends its extended keys as a NUL
// and the key's scan code: F1-F3 are 3B-3D and Up 48. Nothing
// here waits: the front end calls Flush when no byte has come for a
// moment, so a half sequence never holds up the keys after it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "console/devices.h"

namespace zyran {

// Ctrl-C from a byte stream: the run ends at once, without saving, as the
// signal ends it in a terminal.
struct RunBrokenOff : std::runtime_error {
    RunBrokenOff() : std::runtime_error("broken off with Ctrl-C") {}
};

class KeyDecoder {
public:
    // `utf8`: the terminal sends UTF-8 (else every byte is a character);
    // `scanCodes`: a NUL and the next byte are one of the PC's extended keys.
    explicit KeyDecoder(bool utf8, bool scanCodes = false) : utf8_(utf8), scanCodes_(scanCodes) {}

    // One byte from the terminal; the keys it completes go to `keys`.
    void Feed(uint8_t byte, std::deque<Key>& keys);
    // Ends whatever is half read: no more of it is coming.
    void Flush(std::deque<Key>& keys);
    // In the middle of a sequence: more bytes of it may follow at once.
    bool Pending() const { return state_ != State::Ground; }

    // A terminal's answer to a query: a cursor report (CSI rows;cols R) or
    // its device attributes (CSI ? or = ... c), with its parameters. With a
    // handler set, answers go to it and are no keys.
    using AnswerHandler = std::function<void(char final, std::string_view params)>;
    void OnAnswer(AnswerHandler handler) { onAnswer_ = std::move(handler); }

private:
    enum class State : uint8_t { Ground, Escape, Intermediate, Csi, LinuxF, Ss3, Mouse, String, StringEscape, Utf8, ScanCode };

    void Ground(uint8_t byte, std::deque<Key>& keys);
    // The sequence ends as one key that types nothing.
    void Swallowed(std::deque<Key>& keys);
    // The sequence ends as `key`.
    void Ended(std::deque<Key>& keys, Key key);
    // Back to plain bytes, with no key.
    void Reset();
    // A CSI sequence ended by `final`: a key the game knows, or nothing.
    Key CsiKey(uint8_t final) const;

    bool utf8_;
    bool scanCodes_;
    State state_ = State::Ground;
    int left_ = 0;     // bytes still wanted (UTF-8 continuation, mouse report)
    int length_ = 0;   // bytes taken into the current sequence
    // The parameter bytes of a CSI sequence, as far as a key's or an
    // answer's need them.
    char params_[32] = {};
    int paramLength_ = 0;
    AnswerHandler onAnswer_;
};

// A front end's keys: the bytes it reads go in, and the keys they make
// come out one at a time.
class KeyQueue {
public:
    // The rest of a sequence comes at once or not at all: a front end
    // flushes when no byte has come for this long.
    static constexpr double kSequenceGap = 0.05;

    // Typed ahead past this, keys are dropped: a flood of bytes must not
    // fill memory or be typed for minutes after it ends. The PC's own
    // buffer held 15; a pasted line is far shorter than this.
    static constexpr size_t kMaxKeys = 256;

    explicit KeyQueue(bool utf8, bool scanCodes = false) : decoder_(utf8, scanCodes) {}

    void Feed(uint8_t byte) {
        decoder_.Feed(byte, keys_);
        if (keys_.size() <= kMaxKeys) return;
        // The newest key goes, unless it is a Break: that is never lost.
        auto newest = keys_.end() - 1;
        if (newest->kind == Key::Kind::Break) --newest;
        keys_.erase(newest);
    }
    // A key the front end recognised itself; it ends a half-read sequence.
    void Push(Key key) {
        decoder_.Flush(keys_);
        keys_.push_back(key);
    }
    void Flush() { decoder_.Flush(keys_); }
    void OnAnswer(KeyDecoder::AnswerHandler handler) { decoder_.OnAnswer(std::move(handler)); }
    bool Pending() const { return decoder_.Pending(); }
    bool Empty() const { return keys_.empty(); }
    bool HasBreak() const {
        for (const Key& key : keys_)
            if (key.kind == Key::Kind::Break) return true;
        return false;
    }
    std::optional<Key> Next() {
        if (keys_.empty()) return std::nullopt;
        Key key = keys_.front();
        keys_.pop_front();
        return key;
    }
    // Forgets what was typed and not handed over.
    void Discard() {
        decoder_.Flush(keys_);
        keys_.clear();
    }

private:
    KeyDecoder decoder_;
    std::deque<Key> keys_;
};

}  // namespace zyran
