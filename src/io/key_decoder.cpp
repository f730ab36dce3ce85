#include "io/key_decoder.h"

#include <string>
#include <string_view>

namespace zyran {
namespace {

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kCtrlC = 0x03;
// Beyond this a sequence is taken as ended: a terminal's own answers are
// far shorter, and a paste of junk must not swallow the keys after it.
constexpr int kMaxSequence = 4096;

Key Other() { return Key::Special(Key::Kind::Other); }

// F1, F2 or F3: `index` 0 to 2.
Key FunctionKey(int index) { return Key::Special(static_cast<Key::Kind>(static_cast<int>(Key::Kind::F1) + index)); }

}  // namespace

void KeyDecoder::Swallowed(std::deque<Key>& keys) { Ended(keys, Other()); }

void KeyDecoder::Ended(std::deque<Key>& keys, Key key) {
    keys.push_back(key);
    Reset();
}

void KeyDecoder::Reset() {
    state_ = State::Ground;
    length_ = 0;
    paramLength_ = 0;
}

Key KeyDecoder::CsiKey(uint8_t final) const {
    std::string_view params(params_, static_cast<size_t>(paramLength_));
    bool plain = params.empty() || params == "1";
    if (final == 'A' && plain) return Key::Special(Key::Kind::Up);
    if (final >= 'P' && final <= 'R' && plain) return FunctionKey(final - 'P');
    // VT220 and rxvt: ESC [ 11~ .. 13~.
    if (final == '~' && params.size() == 2 && params[0] == '1' && params[1] >= '1' && params[1] <= '3')
        return FunctionKey(params[1] - '1');
    return Other();
}

void KeyDecoder::Ground(uint8_t byte, std::deque<Key>& keys) {
    length_ = 0;
    if (byte == kEscape) {
        state_ = State::Escape;
        return;
    }
    if (byte == '\r' || byte == '\n') return keys.push_back(Key::Char(13));
    if (byte == 0x7F || byte == 0x08) return keys.push_back(Key::Char(8));
    if (byte == kCtrlC) return keys.push_back(Key::Special(Key::Kind::Break));
    if (byte == 0 && scanCodes_) {
        state_ = State::ScanCode;
        return;
    }
    if (byte >= 0x20 && byte < 0x7F) return keys.push_back(Key::Char(byte));
    if (byte < 0x80) return keys.push_back(Other());  // Tab and other control keys
    if (!utf8_) return keys.push_back(Other());
    // A UTF-8 lead byte and how many continuation bytes follow it; a byte
    // that cannot start a character is dropped on its own.
    if (byte >= 0xC2 && byte <= 0xDF) left_ = 1;
    else if (byte >= 0xE0 && byte <= 0xEF) left_ = 2;
    else if (byte >= 0xF0 && byte <= 0xF4) left_ = 3;
    else return;
    state_ = State::Utf8;
}

void KeyDecoder::Feed(uint8_t byte, std::deque<Key>& keys) {
    if (state_ != State::Ground && ++length_ > kMaxSequence) {
        Swallowed(keys);
        return Ground(byte, keys);
    }
    switch (state_) {
        case State::Ground: return Ground(byte, keys);
        case State::Utf8:
            if (byte < 0x80 || byte > 0xBF) {
                // The character broke off: what came of it is dropped.
                state_ = State::Ground;
                return Ground(byte, keys);
            }
            if (--left_ == 0) Swallowed(keys);
            return;
        case State::Escape:
            if (byte == '[') {
                state_ = State::Csi;
                length_ = 0;  // so the first byte after the bracket is 1
                paramLength_ = 0;
            }
            else if (byte == 'O') state_ = State::Ss3;
            else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X') state_ = State::String;
            else if (byte >= 0x20 && byte <= 0x2F) state_ = State::Intermediate;
            else if (byte >= 0x30 && byte <= 0x7E) Swallowed(keys);  // ESC and one character: Alt and a key
            else {
                // The Escape key by itself, then whatever followed it.
                Swallowed(keys);
                Ground(byte, keys);
            }
            return;
        case State::Intermediate:
            if (byte >= 0x20 && byte <= 0x2F) return;
            if (byte >= 0x30 && byte <= 0x7E) return Swallowed(keys);
            Swallowed(keys);
            return Ground(byte, keys);
        case State::Csi:
            // An X10 mouse report: ESC [ M and three bytes of any value.
            if (byte == 'M' && length_ == 1) {
                state_ = State::Mouse;
                left_ = 3;
                return;
            }
            // The Linux console's F1-F5: ESC [ [ A..E.
            if (byte == '[' && length_ == 1) {
                state_ = State::LinuxF;
                return;
            }
            if (byte >= 0x20 && byte <= 0x3F) {
                if (paramLength_ < static_cast<int>(sizeof params_)) params_[paramLength_++] = static_cast<char>(byte);
                return;
            }
            if (byte >= 0x40 && byte <= 0x7E) {
                std::string_view params(params_, static_cast<size_t>(paramLength_));
                bool attributes = byte == 'c' && !params.empty() && (params[0] == '?' || params[0] == '=');
                bool report = byte == 'R' && params.find(';') != std::string_view::npos;
                if (onAnswer_ && (attributes || report)) {
                    std::string answer(params);
                    Reset();
                    onAnswer_(static_cast<char>(byte), answer);
                    return;
                }
                return Ended(keys, CsiKey(byte));
            }
            Swallowed(keys);
            return Ground(byte, keys);
        case State::LinuxF:
            if (byte >= 'A' && byte <= 'C')
                return Ended(keys, FunctionKey(byte - 'A'));
            if (byte >= 0x20 && byte <= 0x7E) return Swallowed(keys);
            Swallowed(keys);
            return Ground(byte, keys);
        case State::Mouse:
            if (--left_ == 0) Swallowed(keys);
            return;
        case State::ScanCode:
            switch (byte) {
                case 0x3B: return Ended(keys, Key::Special(Key::Kind::F1));
                case 0x3C: return Ended(keys, Key::Special(Key::Kind::F2));
                case 0x3D: return Ended(keys, Key::Special(Key::Kind::F3));
                case 0x48: return Ended(keys, Key::Special(Key::Kind::Up));
                // No extended key has the code of Enter, Backspace or
                // Ctrl-C: a NUL that a line put before one of them (telnet's
                // CR NUL, seen out of order) was no key, and the byte is.
                case '\r':
                case '\n':
                case 0x08:
                case 0x7F:
                case kCtrlC: Reset(); return Ground(byte, keys);
                default: return Swallowed(keys);  // another extended key
            }
        case State::Ss3:
            if (byte == 'A') return Ended(keys, Key::Special(Key::Kind::Up));
            if (byte >= 'P' && byte <= 'R')
                return Ended(keys, FunctionKey(byte - 'P'));
            if (byte >= 0x20 && byte <= 0x7E) return Swallowed(keys);
            Swallowed(keys);
            return Ground(byte, keys);
        case State::String:
            if (byte == kBell) return Swallowed(keys);
            if (byte == kEscape) state_ = State::StringEscape;
            return;
        case State::StringEscape:
            if (byte == '\\') return Swallowed(keys);
            // Not the string's end: the string is over and a new sequence
            // starts with this ESC.
            Swallowed(keys);
            state_ = State::Escape;
            length_ = 0;
            return Feed(byte, keys);
    }
}

void KeyDecoder::Flush(std::deque<Key>& keys) {
    if (state_ == State::Ground) return;
    // A character cut short, or a NUL with no scan code after it: nothing.
    if (state_ == State::Utf8 || state_ == State::ScanCode) return Reset();
    Swallowed(keys);
}

}  // namespace zyran
