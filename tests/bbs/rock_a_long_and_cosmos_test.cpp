/*
 * Two small boards are dialed on the headless game and their screens checked by row. Rock-a-long
 * refuses the passwords it is given, while Cosmos opens for one, asks a second question and hangs
 * up either way. Rock-a-long starts on a cleared viewport; Cosmos writes below the Call: line, so
 * its rows follow on from row 4.
 */
#include <gtest/gtest.h>

#include "bbs/cosmos.h"
#include "console/colors.h"
#include "bbs/rock_a_long.h"
#include "support/headless_game.h"

namespace zyran {
namespace {

using SmallBoardsTest = testing::HeadlessGame;

// Rows are read without their trailing blanks.
std::string Trimmed(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }

TEST_F(SmallBoardsTest, RockALongTurnsEveryPasswordAway) {
    // The last two open other boards, and are refused here like the rest.
    for (const char* password : {"", "wabbit", "COPPER!KEY", "RED-DECK"}) {
        EXPECT_FALSE(Call("855-6711", std::string(password) + "\r")) << password;
        EXPECT_EQ(ColumnOf(4, "Welcome to Rock-a-long."), 30) << password;
        EXPECT_EQ(ColumnOf(6, "WABBIT is the dood in charge!"), 30) << password;
        EXPECT_EQ(ColumnOf(10, "This board is for cool doods only."), 28) << password;
        EXPECT_EQ(Row(14), Trimmed("         Password ---> " + std::string(password))) << password;
        EXPECT_EQ(Row(20), "         You ain't no C00L D00D!") << password;
        EXPECT_EQ(Row(22), " -) Click (-") << password;
        EXPECT_EQ(Colors(20, 10), (Colours{kYellow, kBlack})) << password;
        // The viewport was cleared: the Call: line is gone.
        EXPECT_EQ(Row(3), "") << password;
        EXPECT_EQ(Row(5), "") << password;
    }
}

struct CosmosCase {
    const char* password;
    bool opens;
};

constexpr CosmosCase kPasswords[] = {
    {"COPPER!KEY", true},   {"copper!key", true},   {"Copper!Key", true}, {" COPPER!KEY", false},
    {"COPPER!KEY ", false}, {"COPPER!KAY", false},  {"", false},          {"COPPER", false},
};

TEST_F(SmallBoardsTest, CosmosAsksBelowTheDialedNumberAndHangsUpWhateverHappens) {
    for (const CosmosCase& c : kPasswords) {
        // Only an accepted password is followed by a number check, so 4910 is typed just for
        // those; after a refusal there is no prompt to read it.
        EXPECT_FALSE(Call("412-5696", std::string(c.password) + "\r" + (c.opens ? "4910\r" : ""))) << c.password;
        EXPECT_EQ(Row(4), "Call:  412-5696") << c.password;
        // A blank typed after the password can't be told from the empty rest of the row, so it is
        // trimmed from the expected text too.
        EXPECT_EQ(Row(6), Trimmed(">" + std::string(c.password))) << c.password;
        EXPECT_EQ(Colors(6, 1), (Colours{kYellow, kBlack})) << c.password;
        if (c.opens) {
            EXPECT_EQ(Row(7), "Cosmos Number Check/Code:4910") << c.password;
            EXPECT_EQ(Row(9), " -) Click (-") << c.password;
        } else {
            EXPECT_EQ(Row(7), "") << c.password;
            // One row higher than on success, because the number check line is missing.
            EXPECT_EQ(Row(8), " -) Click (-") << c.password;
        }
        EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34) << c.password;
    }
}

TEST_F(SmallBoardsTest, CosmosHangsUpOnAnEmptyNumberCheckToo) {
    EXPECT_FALSE(Call("412-5696", "copper!key\r\r"));
    EXPECT_EQ(Row(7), "Cosmos Number Check/Code:");
    EXPECT_EQ(Row(9), " -) Click (-");
}

}  // namespace
}  // namespace zyran
