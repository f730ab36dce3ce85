#include "io/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zyran {
namespace {

// Keys written compactly: a printable character stands for itself, "#" for
// a key that types nothing, "\r" Enter, "\b" Backspace, "{" "|" "}" F1-F3,
// "^" Up and "!" Ctrl-C.
std::string Decode(const std::string& bytes, bool utf8 = true, bool flush = true, bool scanCodes = false) {
    KeyDecoder decoder(utf8, scanCodes);
    std::deque<Key> keys;
    for (char c : bytes) decoder.Feed(static_cast<uint8_t>(c), keys);
    if (flush) decoder.Flush(keys);
    std::string out;
    for (const Key& key : keys) {
        switch (key.kind) {
            case Key::Kind::Other: out += '#'; break;
            case Key::Kind::F1: out += '{'; break;
            case Key::Kind::F2: out += '|'; break;
            case Key::Kind::F3: out += '}'; break;
            case Key::Kind::Up: out += '^'; break;
            case Key::Kind::Break: out += '!'; break;
            case Key::Kind::Char: out += key.ch == 13 ? '\r' : key.ch == 8 ? '\b' : char(key.ch); break;
        }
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
    const DecodeCase kCases[] = {
        {"plain", "555-1234\r", "555-1234\r"},
        {"line feed and DEL", "a\nb\x7f", "a\rb\b"},
        {"control keys type nothing", "\t\x01", "##"},
        {"a lone escape key", "\x1b", "#"},
        {"two escape keys", "\x1b\x1b", "##"},
        {"alt and a letter", "\x1bx" "y", "#y"},
        {"unknown CSI key", "\x1b[15;5~n", "#n"},
        {"paste brackets", "\x1b[200~abc\x1b[201~", "#abc#"},
        {"an SS3 key the game has no use for", "\x1bOSq", "#q"},
        {"OSC ended by BEL", "\x1b]0;title\x07n", "#n"},
        {"OSC ended by ST", "\x1b]0;title\x1b\\n", "#n"},
        {"DCS", "\x1bP1$r\x1b\\n", "#n"},
        {"X10 mouse report", "\x1b[M !!n", "#n"},
        {"SGR mouse report", "\x1b[<0;10;5Mn", "#n"},
        {"a string cut by a new sequence", "\x1b]0;t\x1b[An", "#^n"},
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

// What terminals send for the keys the game knows, from raw bytes: the
// page and a caller's line have no curses to decode them.
TEST(KeyDecoder, FunctionKeysArrowsAndCtrlCFromEachTerminal) {
    const DecodeCase kCases[] = {
        {"xterm.js, xterm, tmux: F1-F3", "\x1bOP\x1bOQ\x1bOR", "{|}"},
        {"VT220, rxvt, PuTTY: F1-F3", "\x1b[11~\x1b[12~\x1b[13~", "{|}"},
        {"the Linux console: F1-F3", "\x1b[[A\x1b[[B\x1b[[C", "{|}"},
        {"the Linux console's F4 is no key of ours", "\x1b[[Dx", "#x"},
        {"xterm's F1-F3 in CSI form", "\x1b[P\x1b[1Q\x1b[R", "{|}"},
        {"Up, normal and application mode", "\x1b[A\x1bOA\x1b[1A", "^^^"},
        {"shifted keys are no keys of ours", "\x1b[1;2P\x1b[1;5A\x1b[11;2~", "###"},
        {"other arrows", "\x1b[B\x1b[C\x1bOD", "###"},
        {"Enter, Backspace, DEL", "a\rb\x08\x7f", "a\rb\b\b"},
        {"Ctrl-C, wherever it comes", "12\x03" "3", "12!3"},
    };
    for (const DecodeCase& c : kCases) EXPECT_EQ(Decode(c.bytes, c.utf8), c.keys) << c.name;
}

// SyncTERM in doorway mode, and the PC itself: a NUL, then the scan code.
TEST(KeyDecoder, APcTerminalsExtendedKeysAreANulAndTheirScanCode) {
    using namespace std::string_literals;
    const DecodeCase kCases[] = {
        {"F1-F3 and Up", "\0\x3b\0\x3c\0\x3d\0\x48"s, "{|}^"},
        {"Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del type nothing",
         "\0\x50\0\x4b\0\x4d\0\x47\0\x4f\0\x49\0\x51\0\x52\0\x53x"s, "#########x"},
        {"a scan code that is also a character", "\0;;"s, "{;"},
        {"a NUL with nothing after it", "ab\0"s, "ab"},
        // No extended key has these codes: the NUL was none, Enter is Enter.
        {"a NUL before Enter or Backspace", "QUIT\0\r\0\x7f"s, "QUIT\r\b"},
        {"escape sequences still", "\x1bOP\0\x48"s, "{^"},
    };
    for (const DecodeCase& c : kCases) EXPECT_EQ(Decode(c.bytes, false, true, true), c.keys) << c.name;
    // Without them a NUL is a control key like the others.
    EXPECT_EQ(Decode("\0;"s, false), "#;");
}

// A door asks the caller's terminal about itself; the answers come mixed
// with what the caller types.
TEST(KeyDecoder, ATerminalsAnswersGoToTheirHandlerAndAreNoKeys) {
    KeyQueue queue(false, true);
    std::vector<std::string> answers;
    queue.OnAnswer([&](char final, std::string_view params) { answers.push_back(std::string(params) + final); });
    for (char c : std::string("y\x1b[=67;84;101;114;109;1;318;2c\x1b[25;80Rn\x1b[?1;2c\x1b[Az")) queue.Feed(c);
    EXPECT_EQ(answers, (std::vector<std::string>{"=67;84;101;114;109;1;318;2c", "25;80R", "?1;2c"}));
    std::string typed;
    while (auto key = queue.Next()) typed += key->kind == Key::Kind::Up ? '^' : char(key->ch);
    EXPECT_EQ(typed, "yn^z");
    // Without a handler an answer is a key that types nothing.
    EXPECT_EQ(Decode("\x1b[25;80Rx"), "#x");
}

TEST(KeyDecoder, AFloodKeepsOnlyAFewHundredKeys) {
    KeyQueue queue(false);
    for (int i = 0; i < 100000; ++i) queue.Feed(static_cast<uint8_t>('0' + i % 10));
    size_t kept = 0;
    std::optional<Key> first;
    while (auto key = queue.Next()) {
        if (!first) first = key;
        ++kept;
    }
    EXPECT_EQ(kept, KeyQueue::kMaxKeys);
    // What was typed first is kept; the rest of the flood goes.
    EXPECT_EQ(first, Key::Char('0'));
    queue.Feed('q');
    EXPECT_EQ(queue.Next(), Key::Char('q'));
}

// A full queue drops what is typed after it, never a Ctrl-C.
TEST(KeyDecoder, AFullQueueStillTakesCtrlC) {
    KeyQueue queue(false);
    for (size_t i = 0; i < KeyQueue::kMaxKeys; ++i) queue.Feed('a');
    queue.Feed(0x03);
    queue.Feed('b');
    EXPECT_TRUE(queue.HasBreak());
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
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys.back(), Key::Char('n'));
}

TEST(KeyDecoder, AnEndlessStringEndsAtItsLimit) {
    std::string junk = "\x1b]" + std::string(5000, 'a') + "n";
    std::string keys = Decode(junk);
    EXPECT_EQ(keys.substr(0, 1), "#");
    EXPECT_EQ(keys.back(), 'n');
}

}  // namespace
}  // namespace zyran
