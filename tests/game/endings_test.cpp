#include "game/endings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "console/colors.h"
#include "exchange/dialer.h"
#include "game/calls.h"
#include "support/headless_game.h"
#include "support/save_files.h"

namespace zyran {
namespace {

class EndingsTest : public testing::HeadlessGame {
protected:
    void SetUp() override {
        dir.Write("ZYRAN47.DAT", testing::SaveFileWith("01-02-1995", 2));
        // The game screen the endings run over during play.
        headless.Type(" ");
        Run(Next{StartGameScreen});
    }
};

TEST_F(EndingsTest, WinningShowsTheCountBetweenTwoBlanksAndDeletesTheSave) {
    game.state.sessionCount = 3;
    headless.Type(" ");
    EXPECT_TRUE(Run(Next{Won}));
    EXPECT_FALSE(dir.Exists("ZYRAN47.DAT"));
    // The last thing, after the last key: the screen cleared in white on black.
    EXPECT_EQ(ModelColors(10, 15), (Colours{kWhite, kBlack}));
    EXPECT_EQ(ModelRow(10), "");
    ASSERT_EQ(headless.tones().size(), 10u);  // the triumph tune
}

TEST_F(EndingsTest, WinningScreenIsBlackOnBrown) {
    game.state.sessionCount = 3;
    EXPECT_FALSE(Run(Next{Won}));
    EXPECT_EQ(ColumnOf(10, "You messed around with L.A. Connection successfully."), 15);
    EXPECT_EQ(ColumnOf(12, "You deserve to be called a hacker! Good job!"), 15);
    EXPECT_EQ(Row(14), std::string(14, ' ') + "It took you  3  sessions.");
    EXPECT_EQ(Colors(14, 15), (Colours{kBlack, kBrown}));
    EXPECT_EQ(Colors(3, 1), (Colours{kBlack, kBrown}));
    // The status line of the game screen stays above the viewport.
    EXPECT_EQ(Row(2), "         ZYRAN-47 by Tobin Marsk of Quorbyte Games");
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
    EXPECT_FALSE(dir.Exists("ZYRAN47.DAT"));
}

TEST_F(EndingsTest, BustedFirstLetsThePlayerReadWhatWasLeft) {
    con.MoveCursor(10, 10);
    con.PrintLine("Call being traced. We know who you are.");
    EXPECT_FALSE(Run(Next{Busted}));
    EXPECT_EQ(ColumnOf(10, "Call being traced."), 10);
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
    EXPECT_TRUE(headless.tones().empty());
    EXPECT_TRUE(dir.Exists("ZYRAN47.DAT"));
}

TEST_F(EndingsTest, BustedScreenIsBlackOnCyanAndTheSaveIsDeleted) {
    game.state.sessionCount = 10;
    headless.Type(" ");
    EXPECT_FALSE(Run(Next{Busted}));
    EXPECT_EQ(Row(10), "You have been busted and lost the game! You played for  10  sessions.");
    EXPECT_EQ(Colors(10, 1), (Colours{kBlack, kCyan}));
    EXPECT_EQ(headless.tones().size(), 9u);  // the busted tune
    headless.Type("  ");
    EXPECT_TRUE(Run(Next{Busted}));
    EXPECT_FALSE(dir.Exists("ZYRAN47.DAT"));
    EXPECT_EQ(ModelColors(12, 1), (Colours{kWhite, kBlack}));
}

TEST_F(EndingsTest, HangUpClicksInRedBelowAnEmptyRowAndGoesToTheDialer) {
    con.MoveCursor(8, 1);
    Next next = HangUp(game);
    WaitForAKey();
    EXPECT_EQ(next.entry, &Dialer);
    EXPECT_EQ(Row(8), "");
    EXPECT_EQ(Row(9), " -) Click (-");
    EXPECT_EQ(Colors(9, 2), (Colours{kRed, kBlack}));
}

TEST_F(EndingsTest, AFailedDeletionBeepsSixTimesAndAsksUntilItWorks) {
    // A save file that cannot be deleted: a directory in its place, with
    // something in it. The player takes it away while the request shows.
    std::filesystem::remove(dir.File("ZYRAN47.DAT"));
    std::filesystem::create_directory(dir.File("ZYRAN47.DAT"));
    std::ofstream(dir.File("ZYRAN47.DAT") + "/inside") << "x";
    auto beeps = [&] {
        size_t n = 0;
        for (const Tone& tone : headless.tones()) n += tone.frequency == 800;
        return n;
    };
    headless.OnKeyWait([&] {
        if (beeps() == 12) std::filesystem::remove_all(dir.File("ZYRAN47.DAT"));
    });
    headless.Type("ab");
    EXPECT_FALSE(Run(Next{Won}));
    // Two failures, each with six beeps and the request; then the deletion
    // worked and the game waits at Press Any Key.
    EXPECT_EQ(beeps(), 12u);
    EXPECT_EQ(ColumnOf(20, "ZYRAN47.DAT cannot be found!"), 20);
    EXPECT_EQ(ColumnOf(21, "Insert the disk with that file and press any key"), 20);
    EXPECT_EQ(Colors(21, 20), (Colours{kBlack, kBrown}));
    // Below the game's two rows, what the system said.
    EXPECT_EQ(ColumnOf(22, "ZYRAN47.DAT: cannot be deleted: Is a directory"), 20);
    EXPECT_FALSE(dir.Exists("ZYRAN47.DAT"));
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
    EXPECT_FALSE(headless.KeysLeft());
}

TEST_F(EndingsTest, ASaveFileAlreadyGoneCountsAsDeleted) {
    std::filesystem::remove(dir.File("ZYRAN47.DAT"));
    headless.Type("   ");
    EXPECT_TRUE(Run(Next{Busted}));
    EXPECT_EQ(Row(20), "");
}

}  // namespace
}  // namespace zyran
