#include "io/key_reader.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>

#include "support/virtual_line.h"

namespace zyran {
namespace {

using testing::VirtualLine;

TEST(KeyReader, KeysComeAsTheyArriveAndNothingAtTheDeadline) {
    VirtualLine line;
    line.Arrive(1.0, "ab");
    KeyReader reader(line, line, false);
    EXPECT_EQ(reader.WaitKey(0.5), std::nullopt);
    EXPECT_DOUBLE_EQ(line.Now(), 0.5);
    EXPECT_EQ(reader.WaitKey(kForever), Key::Char('a'));
    EXPECT_DOUBLE_EQ(line.Now(), 1.0);
    EXPECT_EQ(reader.WaitKey(0), Key::Char('b'));
}

// The rest of a sequence comes at once or not at all: a lone ESC is a key
// of its own once the gap has passed, and the key after it is not held up.
TEST(KeyReader, AHalfSequenceEndsAfterTheGap) {
    VirtualLine line;
    line.Arrive(0, "\x1b");
    line.Arrive(0.01, "O");
    line.Arrive(0.02, "P");
    line.Arrive(1.0, "\x1b");
    line.Arrive(2.0, "x");
    KeyReader reader(line, line, false);
    EXPECT_EQ(reader.WaitKey(kForever), Key::Special(Key::Kind::F1));
    EXPECT_EQ(reader.WaitKey(kForever), Key::Special(Key::Kind::Other));
    EXPECT_NEAR(line.Now(), 1.0 + KeyQueue::kSequenceGap, 1e-9);
    EXPECT_EQ(reader.WaitKey(kForever), Key::Char('x'));
}

// A slow line's reader waits longer for the rest of a sequence.
TEST(KeyReader, ASlowLinesGapJoinsASplitSequence) {
    VirtualLine line;
    line.Arrive(0, "\x1b");
    line.Arrive(0.2, "[A");
    KeyReader reader(line, line, false, false, 0.3);
    EXPECT_EQ(reader.WaitKey(kForever), Key::Special(Key::Kind::Up));
    EXPECT_EQ(reader.WaitKey(1.0), std::nullopt);
}

TEST(KeyReader, CtrlCBreaksTheRunOffAndABlindScreenDropsWhatWasTyped) {
    VirtualLine line;
    // At once: what came before it in the same read is not typed first,
    // not even a queue's worth.
    line.Arrive(0, std::string(300, '1') + "\x03");
    KeyReader reader(line, line, false);
    EXPECT_THROW(reader.WaitKey(kForever), RunBrokenOff);

    VirtualLine blind;
    blind.Arrive(0, "a");
    blind.BlindWith(0.5, "bc");
    blind.Arrive(1.0, "d");
    KeyReader after(blind, blind, false);
    EXPECT_EQ(after.WaitKey(kForever), Key::Char('a'));
    EXPECT_EQ(after.WaitKey(kForever), std::nullopt);  // typed while the screen was too small
    EXPECT_EQ(after.WaitKey(kForever), Key::Char('d'));
}

// While the game sleeps, what is typed waits in the one queue for the
// next key wait; only Ctrl-C acts at once.
TEST(KeyReader, KeysTypedInASleepWaitForTheNextKeyWaitButCtrlCActsAtOnce) {
    VirtualLine line;
    line.Arrive(0.5, "ab");
    line.Arrive(1.5, "c");
    KeyReader reader(line, line, false);
    reader.WaitInput(2.0);
    EXPECT_DOUBLE_EQ(line.Now(), 2.0);
    EXPECT_EQ(reader.WaitKey(2.0), Key::Char('a'));
    EXPECT_EQ(reader.WaitKey(2.0), Key::Char('b'));
    EXPECT_EQ(reader.WaitKey(2.0), Key::Char('c'));
    EXPECT_EQ(reader.WaitKey(2.0), std::nullopt);

    VirtualLine broken;
    broken.Arrive(0.5, "x\x03");
    KeyReader asleep(broken, broken, false);
    EXPECT_THROW(asleep.WaitInput(10.0), RunBrokenOff);
    EXPECT_LT(broken.Now(), 1.0);
}

}  // namespace
}  // namespace zyran
