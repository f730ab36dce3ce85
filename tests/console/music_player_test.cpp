/*
 * Checks music strings at two levels. MusicParser turns a string into items with a frequency, a
 * length and a sounding part, and keeps its settings from one Parse to the next.
 * Console::PlayMusic puts such notes on a timeline, which the tests read back as recorded tones
 * with start times on the headless clock. Background music holds the caller just while the queue
 * is full, and a refill that has fallen due runs at a later console operation rather than at the
 * moment itself.
 */
#include "console/music_player.h"

#include <gtest/gtest.h>

#include <cmath>

#include "console/console.h"
#include "support/headless.h"

namespace zyran {
namespace {

// The second argument counts semitones above C, so A is 9, and each octave down halves the pitch:
// 4186 / 16 is 261.63. C- drops below its own octave to the B beneath it, and six < from octave 3
// stop at octave 0.
TEST(MusicParser, PitchIsEqualTemperedFromC6) {
    EXPECT_NEAR(NoteFrequency(6, 0), 4186.0, 0.01);
    EXPECT_NEAR(NoteFrequency(2, 0), 261.63, 0.01);
    EXPECT_NEAR(NoteFrequency(2, 9), 440.0, 0.01);
    MusicParser parser;
    auto items = parser.Parse("O2 A A# B- C+ C- >C <<<<<<C");
    ASSERT_EQ(items.size(), 7u);
    EXPECT_NEAR(items[0].frequency, 440.0, 0.01);
    EXPECT_NEAR(items[1].frequency, 466.16, 0.01);
    EXPECT_NEAR(items[2].frequency, 466.16, 0.01);
    EXPECT_NEAR(items[3].frequency, 277.18, 0.01);
    EXPECT_NEAR(items[4].frequency, 246.94, 0.01);
    EXPECT_NEAR(items[5].frequency, 523.25, 0.01);
    EXPECT_NEAR(items[6].frequency, NoteFrequency(0, 0), 0.01);  // stays within 0-6
}

// At T120 a quarter note lasts 60 / 120 = 0.5 s, and a dot adds half again. The 2 in c2 holds for
// that note alone: the C after it is back to the default quarter.
TEST(MusicParser, LengthsFollowTempoDefaultLengthAndDots) {
    MusicParser parser;
    auto items = parser.Parse("t120 c2 C C. L8 C P4 P2. c16");
    ASSERT_EQ(items.size(), 7u);
    EXPECT_DOUBLE_EQ(items[0].length, 1.0);
    EXPECT_DOUBLE_EQ(items[1].length, 0.5);
    EXPECT_DOUBLE_EQ(items[2].length, 0.75);
    EXPECT_DOUBLE_EQ(items[3].length, 0.25);
    EXPECT_DOUBLE_EQ(items[4].frequency, 0);
    EXPECT_DOUBLE_EQ(items[4].length, 0.5);
    EXPECT_DOUBLE_EQ(items[5].length, 1.5);
    EXPECT_DOUBLE_EQ(items[6].length, 0.125);
    // Normal articulation: 7/8 sounds, 1/8 is silent.
    EXPECT_DOUBLE_EQ(items[0].sound, 7.0 / 8.0);
    EXPECT_DOUBLE_EQ(items[4].sound, 0);
}

TEST(MusicParser, SettingsCarryOverBetweenStrings) {
    MusicParser parser;
    parser.Parse("MB T180 O5 L8");
    auto items = parser.Parse("C");
    EXPECT_TRUE(parser.Background());
    EXPECT_NEAR(items[0].frequency, NoteFrequency(5, 0), 1e-9);
    // L8 is half a beat, and a beat at T180 lasts 60 / 180 s.
    EXPECT_DOUBLE_EQ(items[0].length, 0.5 * 60 / 180);
}

// The fragment plays in the octave set before it, O3, and its T60 makes the quarter note 1 s. A
// fragment that names itself must come to an end without notes, and an unknown name is passed
// over, so D still sounds in O2.
TEST(MusicParser, XPlaysTheNamedFragmentInPlace) {
    MusicParser parser;
    FragmentLookup fragments = [](std::string_view name) -> std::optional<std::string> {
        if (name == "one") return "T60 C";
        if (name == "loop") return "XLoop;";
        return std::nullopt;
    };
    auto items = parser.Parse("O3 Xone; O2 XLoop; Xmissing; D", fragments);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NEAR(items[0].frequency, NoteFrequency(3, 0), 1e-9);
    EXPECT_DOUBLE_EQ(items[0].length, 1.0);
    EXPECT_NEAR(items[1].frequency, NoteFrequency(2, 2), 1e-9);
}

class PlayerTest : public ::testing::Test {
protected:
    PlayerTest() : con(headless.devices()) {}
    Headless headless;
    Console con;
};

// Each note takes two queue entries, its tone and its silent tail. At T120 the starts lie 0.5 s
// apart.
TEST_F(PlayerTest, BackgroundMusicReturnsAtOnceWhenItFits) {
    double start = con.Now();
    con.PlayMusic("MB T120 L4 CDEFGABCDEFGABCDEFG");  // 19 notes, 38 entries
    EXPECT_DOUBLE_EQ(con.Now(), start);
    ASSERT_EQ(headless.tones().size(), 19u);
    for (size_t i = 0; i < headless.tones().size(); ++i)
        EXPECT_DOUBLE_EQ(headless.tones()[i].start, start + 0.5 * i);
    // The first note left the queue as it began to sound.
    EXPECT_EQ(con.noteQueue().EntriesAt(start), 37);
}

// By 0.9375 s the tones and tails of notes 1 and 2 have left, so 42 - 4 = 38 entries remain once
// note 21 is in.
TEST_F(PlayerTest, AFullQueueHoldsTheGameUntilThereIsRoom) {
    double start = con.Now();
    con.PlayMusic("MB T120 L4 CDEFGABCDEFGABCDEFGAB");  // 21 notes
    // Note 20 waits for note 1's tail to leave (7/8 of its half second),
    // note 21 for note 2's tone and tail.
    EXPECT_DOUBLE_EQ(con.Now(), start + 0.5 + 0.4375);
    EXPECT_LE(con.noteQueue().EntriesAt(con.Now()), NoteQueue::kCapacity);
}

// The wait covers the silent tail of the last note as well: two quarters of 0.5 s make 1.0 s.
TEST_F(PlayerTest, ForegroundMusicWaitsWhileTheNotesSound) {
    double start = con.Now();
    con.PlayMusic("MF T120 C C");
    EXPECT_DOUBLE_EQ(con.Now(), start + 1.0);
}

TEST_F(PlayerTest, RefillRunsBetweenStepsWhenTheQueueRunsLow) {
    int refills = 0;
    con.EnableMusicRefill();
    // The callback calls PlayMusic itself, so a refill has to cope with notes being queued while
    // it runs.
    con.SetMusicRefill(2, [&] {
        ++refills;
        con.PlayMusic("MB T120 CCCC");
    });
    double start = con.Now();
    con.PlayMusic("MB T120 CCCC");
    // Due when the third note starts (one note left queued), at 1.0 s; a key
    // wait of 3 s runs past it and the refill comes after the key.
    headless.Wait(3);
    headless.Type("k");
    con.ReadKey(1);
    EXPECT_EQ(refills, 1);
    // Queued behind what was left: nothing, the first tune ended at 2.0 s.
    EXPECT_DOUBLE_EQ(headless.tones().back().start, start + 3 + 1.5);
    EXPECT_DOUBLE_EQ(headless.tones()[4].start, start + 3);
}

// The refill falls due 1 s before the four notes run out, and a step comes every 0.1 s, so the
// next notes are queued in time and twelve starts stay exactly 0.5 s apart.
TEST_F(PlayerTest, RefillOnTimeKeepsTheMusicGoingWithoutABreak) {
    con.EnableMusicRefill();
    con.SetMusicRefill(2, [&] { con.PlayMusic("MB T120 CCCC"); });
    double start = con.Now();
    con.PlayMusic("MB T120 CCCC");
    // Small steps of the game, each a console operation.
    for (int i = 0; i < 40; ++i) {
        headless.Wait(0.1);
        headless.Type("k");
        con.ReadKey(1);
    }
    const auto& tones = headless.tones();
    ASSERT_GE(tones.size(), 12u);
    for (size_t i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(tones[i].start, start + 0.5 * i) << i;
}

// The refill would fall due at 1.0 s, while it is disabled. Enabling it again must not bring that
// back, and PrintText is there as a console operation at which a pending refill could run.
TEST_F(PlayerTest, DisabledRefillForgetsWhatFellDue) {
    int refills = 0;
    con.SetMusicRefill(2, [&] { ++refills; });
    con.EnableMusicRefill();
    con.PlayMusic("MB T120 CCCC");
    con.DisableMusicRefill();
    headless.Wait(5);
    headless.Type("k");
    con.ReadKey(1);
    con.EnableMusicRefill();
    con.PrintText("x");
    EXPECT_EQ(refills, 0);
}

}  // namespace
}  // namespace zyran
