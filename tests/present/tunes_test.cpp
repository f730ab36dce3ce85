/*
 * Checks the tunes note by note against the tones the headless speaker records. A short tune hands
 * over all its tones at once with their start times, so a test can look at notes that have yet to
 * sound. Time is virtual: Wait only adds a pause to the key script, and the ReadKey after it lets
 * the pause pass. The list of tones keeps growing within a test, so checks count from a size noted
 * before or from a known index.
 */
#include "present/tunes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "console/music_player.h"
#include "support/headless_game.h"

namespace zyran {
namespace {

using TunesTest = testing::HeadlessGame;

// The notes of a tune as played: pitch as octave and semitone, and length.
struct PlayedNote {
    int octave;
    int semitone;
    // Seconds from this note's start to the next one's; the tone sounds for 7/8 of it, so 0.5
    // gives 0.4375.
    double length;
};

struct TuneCase {
    const char* name;
    void (Tunes::*play)();
    std::vector<PlayedNote> notes;
};

// Seconds in a quarter note: tempo 120 gives 0.5, tempo 180 a third. The table scales it, so q120
// * 2 is a half note of one second.
double Quarter(int tempo) { return 60.0 / tempo; }

std::vector<TuneCase> Cases() {
    double q180 = Quarter(180), q120 = Quarter(120), q90 = Quarter(90), q150 = Quarter(150), q160 = Quarter(160),
           q100 = Quarter(100);
    return {
        {"OpeningTune", &Tunes::OpeningTune,
         {{2, 9, q180}, {2, 10, q180 / 2}, {2, 10, q180 / 2}, {2, 10, q180 / 2}, {2, 10, q180 * 3},
          {2, 7, q180}, {2, 9, q180 / 2}, {2, 5, q180 * 2}}},
        {"InstructionsTune", &Tunes::InstructionsTune,
         {{2, 7, q180}, {2, 7, q180}, {2, 2, q180 * 2}, {2, 7, q180 / 2}, {2, 6, q180 / 2}, {2, 5, q180 / 2},
          {2, 4, q180 * 2}, {2, 9, q180 / 2}, {2, 11, q180 / 2}, {3, 0, q180 / 2}, {3, 1, q180 / 2},
          {3, 2, q180 / 2}, {3, 0, q180 / 2}, {2, 11, q180}, {2, 7, q180 * 2}}},
        {"BustedTune", &Tunes::BustedTune,
         {{2, 0, q120 * 2}, {2, 2, q120 / 2}, {2, 3, q120}, {2, 0, q120 * 3}, {2, 0, q120 * 2}, {2, 2, q120 / 2},
          {2, 3, q120}, {2, 0, q120}, {2, 6, q120 * 3}}},
        {"LunaTune", &Tunes::LunaTune, {{2, 10, q180 * 3}, {2, 7, q180 * 3}, {2, 5, q180}, {2, 2, q180 * 2}}},
        {"FarewellTune", &Tunes::FarewellTune,
         {{2, 5, q90 / 2}, {2, 9, q90 / 4}, {3, 0, q90 * 1.5}, {2, 9, q90}, {2, 5, q90}, {2, 0, q90 * 3},
          {2, 0, q90 / 2}, {2, 0, q90 / 4}, {2, 5, q90 * 2}}},
        {"TriumphTune", &Tunes::TriumphTune,
         {{2, 5, q180}, {2, 9, q180}, {2, 9, q180}, {2, 0, q180}, {2, 9, q180}, {2, 9, q180}, {2, 7, q180},
          {2, 9, q180}, {2, 7, q180}, {2, 2, q180 * 2}}},
        {"ConnectTune", &Tunes::ConnectTune,
         {{3, 0, q180 * 3}, {2, 9, q180 / 2}, {2, 7, q180 / 2}, {2, 5, q180}, {2, 2, q180 * 2}}},
        {"SedanTune", &Tunes::SedanTune,
         {{4, 0, q180}, {4, 7, q180}, {4, 0, q180}, {4, 7, q180}, {4, 0, q180}, {4, 7, q180}, {4, 0, q180},
          {4, 7, q180}, {4, 0, q180}, {4, 7, q180}}},
        {"WrongNumberTune", &Tunes::WrongNumberTune, {{3, 0, q150}, {4, 7, q150}, {5, 2, q150}}},
        {"ThrashersTune", &Tunes::ThrashersTune,
         {{3, 7, q120}, {2, 7, q120}, {3, 7, q120}, {2, 7, q120}, {3, 7, q120}}},
        {"KmanTune", &Tunes::KmanTune,
         {{2, 7, q160 / 2}, {3, 0, q160 / 2}, {3, 7, q160 / 2}, {4, 0, q160}, {3, 7, q160 / 2}, {4, 0, q160}}},
        {"GraveyardTune", &Tunes::GraveyardTune, {{1, 0, q100}, {1, 0, q100}, {1, 0, q100}, {0, 0, q100 * 2}}},
    };
}

TEST_F(TunesTest, EveryTunePlaysItsNotesInTheBackground) {
    for (const TuneCase& tune : Cases()) {
        size_t before = headless.tones().size();
        double start = con.Now();
        (game.tunes.*tune.play)();
        EXPECT_DOUBLE_EQ(con.Now(), start) << tune.name << " held the game";
        const auto& tones = headless.tones();
        ASSERT_EQ(tones.size() - before, tune.notes.size()) << tune.name;
        double at = start;  // the queue is empty: the tune starts at once
        for (size_t i = 0; i < tune.notes.size(); ++i) {
            const Tone& tone = tones[before + i];
            const PlayedNote& note = tune.notes[i];
            EXPECT_NEAR(tone.frequency, NoteFrequency(note.octave, note.semitone), 1e-6) << tune.name << " note " << i;
            EXPECT_NEAR(tone.duration, note.length * 7 / 8, 1e-9) << tune.name << " note " << i;
            EXPECT_NEAR(tone.start, at, 1e-9) << tune.name << " note " << i;
            // The next note starts after the full length, which leaves 1/8 of it silent between
            // notes.
            at += note.length;
        }
        // The longest tune in the table, BustedTune, has 14 quarters of 0.5 s, 7 s in all, so 30 s
        // empties the queue and the next tune starts at its own call.
        headless.Wait(30);  // let it play out before the next
        headless.Type("k");
        con.ReadKey(1);
    }
}

TEST_F(TunesTest, ATuneCalledWhileAnotherSoundsIsQueuedBehindIt) {
    game.tunes.ConnectTune();
    double end = con.noteQueue().End();
    game.tunes.ThrashersTune();
    // ConnectTune has five notes, 0 to 4, so index 5 is the first note of ThrashersTune.
    EXPECT_DOUBLE_EQ(headless.tones()[5].start, end);
}

// The main section opens on semitone 0 in the octave where the last tune ended: 2 after
// ConnectTune, 5 after WrongNumberTune. The call in between plays an ending, so that the third
// call is at the main section again.
TEST_F(TunesTest, ChatTuneKeepsTheOctaveTheTuneBeforeLeft) {
    game.tunes.ConnectTune();  // leaves octave 2
    size_t first = headless.tones().size();
    game.tunes.CompuChatTune();
    EXPECT_NEAR(headless.tones()[first].frequency, NoteFrequency(2, 0), 1e-6);
    game.tunes.CompuChatTune();  // an ending
    game.tunes.WrongNumberTune();  // leaves octave 5
    size_t second = headless.tones().size();
    game.tunes.CompuChatTune();
    EXPECT_NEAR(headless.tones()[second].frequency, NoteFrequency(5, 0), 1e-6);
}

TEST_F(TunesTest, ChatMainSectionHoldsTheGameUntilItsFirstTenNotesStarted) {
    double start = con.Now();
    // 58 entries are 20 more than fit, and at two entries a note ten notes must start before the
    // last one fits.
    game.tunes.CompuChatRefill();
    // 29 notes need 58 entries of the 38: the call returns some 12 s later.
    EXPECT_NEAR(con.Now() - start, 12.0, 0.7);
    EXPECT_EQ(headless.tones().size(), 29u);
    EXPECT_EQ(game.tunes.chatTuneSection, 1);
}

TEST_F(TunesTest, ChatMusicRunsMainAndTheTwoEndingsInTurn) {
    std::vector<size_t> sizes;
    for (int i = 0; i < 6; ++i) {
        size_t before = headless.tones().size();
        game.tunes.CompuChatRefill();
        sizes.push_back(headless.tones().size() - before);
    }
    // Main 29, first ending 10, main, second ending 10 notes (and a pause).
    EXPECT_EQ(sizes, (std::vector<size_t>{29, 10, 29, 10, 29, 10}));
    EXPECT_EQ(game.tunes.chatTuneEnding, 1);
}

TEST_F(TunesTest, InstructionsTuneRepeatsWhileItsRefillIsOn) {
    con.EnableMusicRefill();
    con.SetMusicRefill(2, [this] { game.tunes.InstructionsTune(); });
    double start = con.Now();
    game.tunes.InstructionsTune();
    double length = con.noteQueue().End() - start;
    // 250 steps of 0.05 s make 12.5 s. A tune is 13.5 quarters at tempo 180, 4.5 s, so the steps
    // end during the third one. They are short because a refill that falls due within a key wait
    // runs only after the key, which would leave a gap.
    for (int i = 0; i < 250; ++i) {
        headless.Wait(0.05);
        headless.Type("k");
        con.ReadKey(1);
    }
    // Three whole tunes back to back in small steps of the game.
    ASSERT_GE(headless.tones().size(), 45u);
    // A tune has 15 notes, so 15 and 30 are the first notes of the second and third.
    EXPECT_NEAR(headless.tones()[15].start, start + length, 1e-9);
    EXPECT_NEAR(headless.tones()[30].start, start + 2 * length, 1e-9);
    con.DisableMusicRefill();
    size_t queued = headless.tones().size();
    // 20 s outlasts what is still queued, so a refill left on would have added notes by the end of
    // it.
    headless.Wait(20);
    headless.Type("k");
    con.ReadKey(1);
    EXPECT_EQ(headless.tones().size(), queued);
}

TEST_F(TunesTest, ARefillDueDuringAKeyWaitRunsAfterTheKey) {
    con.EnableMusicRefill();
    con.SetMusicRefill(2, [this] { game.tunes.InstructionsTune(); });
    game.tunes.InstructionsTune();
    headless.Wait(60);
    headless.Type("k");
    // Worked out before ReadKey, because the 60 s pause passes inside that call.
    double keyAt = con.Now() + 60;
    con.ReadKey(1);
    // The music stopped at the end of the tune and starts again from its
    // beginning with the key.
    EXPECT_EQ(headless.tones().size(), 30u);
    // Index 15 is the refill's first note. 60 s would hold 13 tunes, yet just one refill ran.
    EXPECT_DOUBLE_EQ(headless.tones()[15].start, keyAt);
    EXPECT_NEAR(headless.tones()[15].frequency, NoteFrequency(2, 7), 1e-6);
}

}  // namespace
}  // namespace zyran
