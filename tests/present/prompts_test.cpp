/*
 * Checks what the prompt printers leave on the 80-column screen: text, colours and cursor. A test
 * prints through the console, calls WaitForAKey and then compares rows and colours. Where the
 * printer waits for a key itself, the test types that key beforehand.
 */
#include "present/prompts.h"

#include <gtest/gtest.h>

#include "console/colors.h"
#include "support/headless_game.h"

namespace zyran {
namespace {

using Prompts = testing::HeadlessGame;

// The letters trace the switches: a is white, ~ gives red, ` white, { blinking red, < yellow and >
// light green, which still colours the g printed later.
TEST_F(Prompts, MarkupSwitchesColoursAndLeavesTheLastInForce) {
    con.MoveCursor(5, 1);
    PrintMarkup(con, "a~b`c{d<e>f");
    WaitForAKey();
    EXPECT_EQ(Row(5), "abcdef");
    EXPECT_EQ(Colors(5, 1), (Colours{kWhite, kBlack}));
    EXPECT_EQ(Colors(5, 2), (Colours{kRed, kBlack}));
    EXPECT_EQ(Colors(5, 3), (Colours{kWhite, kBlack}));
    EXPECT_EQ(Colors(5, 4), (Colours{Blink(kRed), kBlack}));
    EXPECT_EQ(Colors(5, 5), (Colours{kYellow, kBlack}));
    EXPECT_EQ(Colors(5, 6), (Colours{kLightGreen, kBlack}));
    EXPECT_EQ(Shown().CursorRow(), 6);
    con.PrintText("g");
    WaitForAKey();
    EXPECT_EQ(Colors(6, 1), (Colours{kLightGreen, kBlack}));
}

// An empty string leaves the cursor at 7,9, while a string of switches alone draws nothing yet
// still ends the line.
TEST_F(Prompts, EmptyMarkupPrintsNothingNotEvenALineEnd) {
    con.MoveCursor(7, 9);
    PrintMarkup(con, "");
    WaitForAKey();
    EXPECT_EQ(con.screen().CursorRow(), 7);
    EXPECT_EQ(con.screen().CursorCol(), 9);
    PrintMarkup(con, "~`<>");
    WaitForAKey();
    EXPECT_EQ(Row(7), "");
    EXPECT_EQ(con.screen().CursorRow(), 8);
}

TEST_F(Prompts, BraceWaitsForAKeyWhereItStands) {
    headless.Type("q");
    con.MoveCursor(14, 10);
    PrintMarkup(con, "~Press any key:`}");
    EXPECT_FALSE(headless.KeysLeft());
    WaitForAKey();
    EXPECT_EQ(Row(14), "         Press any key:");
    EXPECT_EQ(Colors(14, 10), (Colours{kRed, kBlack}));
    EXPECT_EQ(con.screen().Foreground(), 7);
    EXPECT_EQ(con.screen().CursorRow(), 15);
    // Before its key the line has not ended yet.
    con.MoveCursor(3, 1);
    // The script is empty here, so the wait at } throws before "here" is printed and the cursor
    // stays after the four letters.
    EXPECT_THROW(PrintMarkup(con, "wait}here"), ScriptEnded);
    EXPECT_EQ(Row(3), "wait");
    EXPECT_EQ(con.screen().CursorCol(), 5);
}

TEST_F(Prompts, PlainTextKeepsTheCallersColours) {
    con.SetColors(0, 15);
    con.MoveCursor(2, 1);
    PrintMarkup(con, "Data file (ZYRAN47.DAT) not found!");
    WaitForAKey();
    EXPECT_EQ(Colors(2, 1), (Colours{kBlack, kWhite}));
}

TEST_F(Prompts, PressAnyKeyIsBlackOnCyanAtRowTwentyThree) {
    headless.Type(" ");
    PressAnyKey(con);
    // Thirteen characters from column 34 leave 33 columns before them and 34 after.
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
    EXPECT_EQ(Colors(23, 34), (Colours{kBlack, kCyan}));
    EXPECT_EQ(Shown().CursorRow(), 24);
    EXPECT_EQ(Shown().CursorCol(), 1);
    EXPECT_FALSE(headless.KeysLeft());
}

TEST_F(Prompts, RuleIsSeventyNineCopies) {
    con.MoveCursor(2, 1);
    PrintRule(con, '_');
    WaitForAKey();
    EXPECT_EQ(Row(2), std::string(79, '_'));
    EXPECT_EQ(Shown().CursorRow(), 3);
}

}  // namespace
}  // namespace zyran
