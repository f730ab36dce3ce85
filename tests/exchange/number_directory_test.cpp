/*
 * Dials numbers and checks which service or stranger answers, on which row and in which colours. A
 * listed number leads to its service near the top of the screen, a voice number is turned into a
 * box number, and an unlisted one gets an answer on row 20 chosen by a random draw. That split
 * lets an empty row 20 show that the directory recognised the entry, and an empty row 6 that it
 * did not.
 */
#include "exchange/number_directory.h"

#include <gtest/gtest.h>

#include "console/colors.h"
#include "exchange/dialer.h"
#include "support/headless_game.h"

namespace zyran {
namespace {

using DirectoryTest = testing::HeadlessGame;

TEST_F(DirectoryTest, TheBusyLineAnswersInBrightWhiteBelowTheEntry) {
    EXPECT_FALSE(Call("446-4001"));
    EXPECT_EQ(Row(5), "");
    EXPECT_EQ(Row(6), "duh.. its busy.");
    EXPECT_EQ(Colors(6, 1), (Colours{kBrightWhite, kBlack}));
}

struct BoxCase {
    const char* number;
    int box;
};

// The last two characters are read as a number and one is added: "21" gives box 22, the highest,
// while "22" would give 23 and is refused with 0. Text that is no number counts as zero, so "AB"
// gives 1. A fraction is rounded after the addition: ".5" gives 1.5 and so box 2. "-1" comes to 0,
// which is the refusal itself.
TEST(VoiceBoxNumber, LastTwoCharactersPlusOne) {
    constexpr BoxCase kBoxes[] = {
        {"222-6000", 1},  {"222-6021", 22}, {"222-6015", 16}, {"222-6010", 11}, {"222-60AB", 1},
        {"222-60 5", 6},  {"222-60.5", 2},  {"222-6022", 0},  {"222-60-1", 0},  {"222-6099", 0},
        {"222-60-0", 1},  {"222-60&H", 1},  {"222-601E", 2},
    };
    for (const BoxCase& c : kBoxes) EXPECT_EQ(VoiceBoxNumber(c.number), c.box) << c.number;
}

TEST_F(DirectoryTest, BadVoiceNumbersAnswerTheWrongNumberAtTheCursor) {
    // The wording is the same as for an unlisted number, but here it appears on row 6 and needs no
    // random draw.
    for (const char* entry : {"222-6022", "222-60-1", "222-60123"}) {
        EXPECT_FALSE(Call(entry)) << entry;
        EXPECT_EQ(Row(6), "Da doo dee.. You dialed a wrong number.") << entry;
        EXPECT_EQ(Colors(6, 1), (Colours{kBrightWhite, kBlack})) << entry;
        EXPECT_EQ(Row(20), "") << entry;
    }
}

TEST_F(DirectoryTest, TheThrashersNumberIsForwardedToBoxElevenAndStaysAsTyped) {
    headless.QueueRandom({0.9});
    EXPECT_FALSE(Call("610-9645"));
    // By the rule for voice numbers, "45" would give 46. The box is therefore set for this number
    // specially, and lastNumber is left alone so that F3 dials what the player typed.
    EXPECT_EQ(game.state.boxNumber, 11);
    EXPECT_EQ(game.state.lastNumber, "610-9645");
    headless.QueueRandom({0.9});
    headless.Type(" {F3}");
    EXPECT_FALSE(Run(Next{Dialer}));
    EXPECT_EQ(Row(4), "Call:  610-9645");
}

// The draw goes in; the other fields are what must come out. The notes field counts the tones
// added by that one call.
struct StrangerCase {
    double draw;
    const char* row20;
    const char* row21;
    int fg;
    size_t notes;
};

TEST_F(DirectoryTest, UnlistedNumbersGetOneOfThreeAnswersAtRowTwenty) {
    // The draws sit on the edges of the shares: below 0.6 a wrong number, from 0.6 the man, from
    // 0.8 the woman. 0.599 and 0.6 pin the first edge from both sides.
    constexpr StrangerCase kCases[] = {
        {0.0, "Da doo dee.. You dialed a wrong number.", "", 15, 3},
        {0.599, "Da doo dee.. You dialed a wrong number.", "", 15, 3},
        {0.6, "A man says: `Who be dis on de fone?`", "You hang up.", 10, 0},
        {0.8, "A woman says: `Whaya want ya stoopid kids!' and hangs up.", "", 10, 0},
    };
    for (const StrangerCase& c : kCases) {
        // Tones pile up over the whole test, so the count before the call has to be subtracted.
        size_t notes = headless.tones().size();
        headless.QueueRandom({c.draw});
        EXPECT_FALSE(Call("123-4567")) << c.draw;
        EXPECT_EQ(Row(20), c.row20) << c.draw;
        EXPECT_EQ(Row(21), c.row21) << c.draw;
        EXPECT_EQ(Colors(20, 1).first, c.fg) << c.draw;
        EXPECT_EQ(headless.tones().size() - notes, c.notes) << c.draw;
    }
}

// Each listed number and the first thing its service shows.
struct ListingCase {
    // The complete entry, which may run past the eight characters of the number: the last listing
    // has a blank and a code behind it.
    const char* number;
    int row;
    const char* text;
};

constexpr ListingCase kListings[] = {
    {"812-6454", 4, "         NEW USER MENU : Non-Validated access 4"},
    {"490-2166", 6, "Graveyard Shift -- Serious Hacking"},
    {"261-6512", 6, "You logon and see....."},
    {"748-2428", 4, "Welcome to Compu-Chat."},
    {"263-1100", 6, "         Enter Pirate's Cove access ID:"},
    {"412-5696", 6, ">"},
    {"855-6711", 4, "                             Welcome to Rock-a-long."},
    {"320-0000 570924168", 4, "This is L.A. Connection, DDIAL #2 in Los Angeles, Ca USA"},
};

TEST_F(DirectoryTest, EveryListedNumberReachesItsService) {
    for (const ListingCase& c : kListings) {
        EXPECT_FALSE(Call(c.number)) << c.number;
        EXPECT_EQ(Row(c.row), c.text) << c.number;
        EXPECT_EQ(Row(20), "") << c.number;
    }
}

TEST_F(DirectoryTest, OnlyTheWholeEntryMatchesAListedNumber) {
    // These are listed numbers with one character too many. They still pass the form check, since
    // their hyphen is in fourth place, and so they reach the strangers instead of the format
    // message.
    for (const char* entry : {"446-4001 ", "812-6454 ", "490-21666", "748-2428x", "263-1100 ", "855-6711-"}) {
        headless.QueueRandom({0.9});
        EXPECT_FALSE(Call(entry)) << entry;
        EXPECT_EQ(Row(6), "") << entry;
        EXPECT_EQ(Row(20), "A woman says: `Whaya want ya stoopid kids!' and hangs up.") << entry;
    }
}

TEST_F(DirectoryTest, OverManyCallsThreeInFiveAreWrongNumbers) {
    // A fixed seed makes the 2000 draws the same on each run, so the shares below cannot fail by
    // chance on one run and pass on the next.
    con.SeedRandom(4242);
    int wrong = 0, man = 0, woman = 0;
    for (int i = 0; i < 2000; ++i) {
        headless.Type(" 999-9999\r");
        Run(Next{Dialer});
        std::string answer = Row(20);
        wrong += answer.rfind("Da doo", 0) == 0;
        man += answer.rfind("A man", 0) == 0;
        woman += answer.rfind("A woman", 0) == 0;
    }
    // The three beginnings exclude each other, so this sum shows that no call went without an
    // answer.
    EXPECT_EQ(wrong + man + woman, 2000);
    // With 2000 calls the standard deviation of this share is about 0.011, so the margin of 0.05
    // is more than four of them wide.
    EXPECT_NEAR(wrong / 2000.0, 0.6, 0.05);
    EXPECT_NEAR(man / 2000.0, 0.2, 0.04);
    EXPECT_NEAR(woman / 2000.0, 0.2, 0.04);
}

}  // namespace
}  // namespace zyran
