/*
 * Feeds raw terminal bytes to a KeyDecoder one at a time and checks the keys that come out. An
 * escape sequence or UTF-8 character may be incomplete when the bytes stop, so the decoder holds
 * it until more arrive or Flush is called. The Decode helper runs one string through a new decoder
 * and writes the keys as text for the table to compare.
 */
#include "frontend/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace zyran {
namespace {

// Keys written compactly: a printable character stands for itself, "#" for
// a key that types nothing, "\r" Enter, "\b" Backspace.
std::string Decode(const std::string& bytes, bool utf8 = true, bool flush = true) {
    KeyDecoder decoder(utf8);
    std::deque<Key> keys;
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise be negative.
    for (char c : bytes) decoder.Feed(static_cast<uint8_t>(c), keys);
    // Without the flush a lone escape key would stay pending, since it may yet open a sequence.
    if (flush) decoder.Flush(keys);
    std::string out;
    for (const Key& key : keys) {
        EXPECT_TRUE(key.kind == Key::Kind::Char || key.kind == Key::Kind::Other);
        out += key.kind == Key::Kind::Other ? '#' : key.ch == 13 ? '\r' : key.ch == 8 ? '\b' : char(key.ch);
    }
    return out;
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string keys;
    bool utf8 = true;
};

TEST(KeyDecoder, BytesBecomeKeys) {
    // In the Latin-1 case 0xE9 opens a three-byte character, but the 3 after it cannot continue
    // one. The half character is dropped and the 3 still counts, giving 123-4567.
    const DecodeCase kCases[] = {
        {"plain", "555-1234\r", "555-1234\r"},
        {"line feed and DEL", "a\nb\x7f", "a\rb\b"},
        {"control keys type nothing", "\t\x01", "##"},
        {"a lone escape key", "\x1b", "#"},
        {"two escape keys", "\x1b\x1b", "##"},
        {"alt and a letter", "\x1bx" "y", "#y"},
        {"unknown CSI key", "\x1b[15;5~n", "#n"},
        {"paste brackets", "\x1b[200~abc\x1b[201~", "#abc#"},
        {"SS3 key", "\x1bOPq", "#q"},
        {"OSC ended by BEL", "\x1b]0;title\x07n", "#n"},
        {"OSC ended by ST", "\x1b]0;title\x1b\\n", "#n"},
        {"DCS", "\x1bP1$r\x1b\\n", "#n"},
        {"X10 mouse report", "\x1b[M !!n", "#n"},
        {"SGR mouse report", "\x1b[<0;10;5Mn", "#n"},
        {"a string cut by a new sequence", "\x1b]0;t\x1b[An", "##n"},
        {"UTF-8 character", "\xc3\xa9n", "#n"},
        {"UTF-8 three bytes", "\xe2\x82\xacn", "#n"},
        {"lone continuation byte dropped", "\x80n", "n"},
        {"invalid lead dropped", "\xffn\xc0", "n"},
        {"Latin-1 e-acute alone dropped", "12\xe9" "3-4567\r", "123-4567\r"},
        {"a character cut short", "\xe2\x82n", "n"},
        {"C locale: every high byte a key", "\xc3\xa9n", "##n", false},
    };
    for (const DecodeCase& c : kCases) EXPECT_EQ(Decode(c.bytes, c.utf8), c.keys) << c.name;
}

TEST(KeyDecoder, AHalfSequenceWaitsOnlyUntilTheFlush) {
    EXPECT_EQ(Decode("\xe9", true, false), "");
    KeyDecoder decoder(true);
    std::deque<Key> keys;
    for (char c : std::string("\x1b]0;never ended")) decoder.Feed(static_cast<uint8_t>(c), keys);
    EXPECT_TRUE(decoder.Pending());
    EXPECT_TRUE(keys.empty());
    decoder.Flush(keys);
    EXPECT_FALSE(decoder.Pending());
    decoder.Feed('n', keys);
    // The flush turned the unfinished string into one key and the n made the second, so the
    // decoder starts afresh after a flush.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys.back(), Key::Char('n'));
}

TEST(KeyDecoder, AnEndlessStringEndsAtItsLimit) {
    // Only the first and last keys are checked, so the limit may change as long as it stays below
    // the 5000 letters.
    std::string junk = "\x1b]" + std::string(5000, 'a') + "n";
    std::string keys = Decode(junk);
    EXPECT_EQ(keys.substr(0, 1), "#");
    EXPECT_EQ(keys.back(), 'n');
}

}  // namespace
}  // namespace zyran
