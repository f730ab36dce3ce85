/*
 * The Pirate's Cove board is dialed at 263-1100 and driven with typed keys, and what stands on the
 * screen afterwards is compared row by row, with colours, cursor place and number of tones where
 * they matter. A visit runs from an ID prompt to a menu, and from there to a message, the special
 * message again, or the click that ends the call. With ANSI graphics on and the title file
 * present, one key is taken before the prompt. Tones pile up in the headless game across calls, so
 * tests count them from a mark taken beforehand.
 */
#include "bbs/pirates_cove.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "console/colors.h"
#include "support/headless_game.h"

namespace zyran {
namespace {

using PiratesCoveTest = testing::HeadlessGame;

constexpr char kSpecialMessage[] =
    "                   Special Message from Crimson:\n"
    "\n"
    "The system is on hold right now.. Until I have my 120meg Winchester\n"
    "installed, I'll just leave the system up with messages.";

// Rows 10 to 13 of the board, under the special message and under the numbered messages alike. The
// count of 8 has to agree with the size of kMessages.
constexpr char kMenu[] =
    "There are 8 messages.\n"
    " L>og Out\n"
    " #>Message Number\n"
    " R>ead Special Message";

TEST_F(PiratesCoveTest, TheAccessPromptStandsAloneOnAWholeClearScreen) {
    con.HideKeyLine();  // as the start-up leaves it
    EXPECT_FALSE(Call("263-1100", "red"));
    EXPECT_EQ(Row(6), "         Enter Pirate's Cove access ID:red");
    EXPECT_EQ(Colors(6, 10), (Colours{kYellow, kBlack}));
    // The status line of the game screen is gone, and stays gone.
    for (int row : {1, 2, 3, 4, 5, 7, 25}) EXPECT_EQ(Row(row), "") << row;
}

struct IdCase {
    const char* id;
    bool accepted;
};

// Case is ignored, but a blank before or after the ID or a dropped hyphen makes it wrong, so
// nothing may be trimmed or tidied before the comparison.
constexpr IdCase kIds[] = {
    {"RED-DECK", true}, {"red-deck", true}, {"Red-Deck", true},  {"733-3325", true},
    {" RED-DECK", false}, {"RED-DECK ", false}, {"REDDECK", false}, {"", false},
    {"HELP", false},     {"733-3326", false},
};

TEST_F(PiratesCoveTest, BothIdsInAnyCaseAndNothingElse) {
    for (const IdCase& c : kIds) {
        // Taken anew for each ID, since an accepted one adds five tones that would otherwise be
        // counted against the next.
        size_t tones = headless.tones().size();
        EXPECT_FALSE(Call("263-1100", std::string(c.id) + "\r")) << c.id;
        if (c.accepted) {
            EXPECT_EQ(Row(3), "Login Accepted.") << c.id;
            EXPECT_EQ(Rows(4, 7), kSpecialMessage) << c.id;
            EXPECT_EQ(Rows(10, 13), kMenu) << c.id;
            EXPECT_EQ(Colors(11, 2), (Colours{kYellow, kBlack})) << c.id;
            EXPECT_EQ(Shown().CursorRow(), 20) << c.id;
            EXPECT_EQ(Shown().CursorCol(), 10) << c.id;
            EXPECT_EQ(headless.tones().size() - tones, 5u) << c.id;  // the connect tune
        } else {
            // Straight back to the dialer: no click line.
            EXPECT_EQ(Row(10), "         Wrong.... Click.") << c.id;
            EXPECT_EQ(Row(11), "") << c.id;
            EXPECT_EQ(Row(12), "") << c.id;
            EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34) << c.id;
            EXPECT_EQ(headless.tones().size(), tones) << c.id;
        }
    }
}

constexpr const char* kMessages[8] = {
    "Hello! Be good and lets not get busted!   --- Crimson Pirate",
    "Overhaul it! Overhaul it!                 --- Rykker",
    "Screw around with VMS! It's fun!          --- Name not given",
    "This is Killer again. Heres some codes, Flam:\n"
    "570924168 (L.A.Connection)  801457936 (Check this one out majorly!)\n"
    "Catch ya later!                           --- Killer",
    "When you're on L.A. Connection, /e to 9989 code QUILL.\n"
    "Friendly encouragement to amateurs!       --- Name not given",
    "Wabbit's BBS is dumb. His password is easily gotten, but\n"
    "you don't acomplish much in getting it.   --- Rykker",
    "I'm working on Cosmos, and I need help! I have the COPPER!KEY\n"
    "part, but can't get the rest!             --- Name not given",
    "I took post out so use 222-6016 for information.\n"
    "I'll have the hard drive and PC-Board back in soon!\n"
    "thanks....                                --- Crimson Pirate",
};

TEST_F(PiratesCoveTest, AFunctionKeyTypesAWrongId) {
    EXPECT_FALSE(Call("263-1100", "{F1}"));
    EXPECT_EQ(Row(6), "         Enter Pirate's Cove access ID:HELP");
    EXPECT_EQ(Row(10), "         Wrong.... Click.");
}

TEST_F(PiratesCoveTest, EachMessageWithTheMenuBelowIt) {
    for (int n = 1; n <= 8; ++n) {
        EXPECT_FALSE(Call("263-1100", "red-deck\r" + std::to_string(n))) << n;
        EXPECT_EQ(Row(3), "") << n;
        EXPECT_EQ(Row(4), "     Message # " + std::to_string(n)) << n;
        // Only the first line is set in by three blanks; later lines of a message start at column
        // 1.
        std::string message = "   " + std::string(kMessages[n - 1]);
        // Message 8 holds two line breaks, so lines is 3 and rows 6 to 8 are compared, which still
        // ends above the menu at row 10.
        int lines = 1 + static_cast<int>(std::count(message.begin(), message.end(), '\n'));
        EXPECT_EQ(Rows(6, 5 + lines), message) << n;
        EXPECT_EQ(Rows(10, 13), kMenu) << n;
    }
}

TEST_F(PiratesCoveTest, KeysThatAreNoMessageChangeNothing) {
    EXPECT_FALSE(Call("263-1100", "RED-DECK\r3"));
    std::string before = Rows(1, 25);
    // The 3 brings up the same message as before; the keys after it must leave the screen alone,
    // even F1, which types text at the ID prompt.
    EXPECT_FALSE(Call("263-1100", "RED-DECK\r309x \r{F1}{UP}"));
    // Without this, an unchanged screen would also pass if the board had stopped reading keys
    // early.
    EXPECT_FALSE(headless.KeysLeft());
    EXPECT_EQ(Rows(1, 25), before);
}

TEST_F(PiratesCoveTest, ReadAgainPlaysTheTuneAgainWithoutTheLoginLine) {
    size_t tones = headless.tones().size();
    EXPECT_FALSE(Call("263-1100", "RED-DECK\r5r"));
    EXPECT_EQ(Row(3), "");
    EXPECT_EQ(Rows(4, 7), kSpecialMessage);
    EXPECT_EQ(Rows(10, 13), kMenu);
    EXPECT_EQ(headless.tones().size() - tones, 10u);  // once for this call's login, once for R
}

TEST_F(PiratesCoveTest, LogOutClicksBelowTheMenu) {
    EXPECT_FALSE(Call("263-1100", "RED-DECK\rl"));
    EXPECT_EQ(Row(20), "");
    EXPECT_EQ(Row(21), " -) Click (-");
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
}

TEST_F(PiratesCoveTest, WithAnsiGraphicsTheTitleArtAndAKeyComeFirst) {
    std::string sample = std::string(ZYRAN_SAMPLES_DIR) + "/enigma-test.ans";
    ASSERT_TRUE(std::filesystem::exists(sample)) << sample;
    std::filesystem::copy_file(sample, dir.File("ZyranPC.DAT"));
    game.state.ansiEnabled = true;
    EXPECT_FALSE(Call("263-1100"));
    int drawn = 0;
    for (int row = 1; row <= 25; ++row) drawn += !Row(row).empty();
    // The art's rows are only counted, so the sample can change as long as ten rows have something
    // on them.
    EXPECT_GE(drawn, 10);
    EXPECT_EQ(Row(6).find("Enter Pirate's Cove"), std::string::npos);
    // The key after the art is not part of the ID.
    EXPECT_FALSE(Call("263-1100", "kRED-DECK\r"));
    // Had the k been taken into the ID, kRED-DECK would have been refused.
    EXPECT_EQ(Row(3), "Login Accepted.");
}

TEST_F(PiratesCoveTest, AMissingTitleFileTakesNoKey) {
    game.state.ansiEnabled = true;
    // If a key were swallowed here, ED-DECK would be left and refused.
    EXPECT_FALSE(Call("263-1100", "RED-DECK\r"));
    EXPECT_EQ(Row(3), "Login Accepted.");
}

}  // namespace
}  // namespace zyran
