#include "exchange/loading.h"

#include <gtest/gtest.h>

#include "console/colors.h"
#include "exchange/dialer.h"
#include "support/headless_game.h"
#include "support/save_files.h"

namespace zyran {
namespace {

using LoadingTest = testing::HeadlessGame;

using testing::kNewSaveFile;

TEST_F(LoadingTest, AMissingFileIsCreatedWithTwoMessagesThenReadBack) {
    Next next = CreateSaveFile(game);
    EXPECT_EQ(next.entry, &LoadingStep);
    // No wait follows the two lines: they stand on the model only for the
    // moment the file takes to write.
    EXPECT_EQ(ModelRow(2), "Data file (ZYRAN47.DAT) not found!");
    EXPECT_EQ(ModelRow(3), "A new one is being created...");
    EXPECT_EQ(ModelColors(2, 1), (Colours{kBlack, kWhite}));
    EXPECT_EQ(dir.Read("ZYRAN47.DAT"), kNewSaveFile);
    // The values went only to the file.
    EXPECT_EQ(game.state.boxCode, "");

    EXPECT_FALSE(Run(next));
    EXPECT_EQ(game.state.lastPlayDate, "Never");
    EXPECT_EQ(game.state.boxMessage, "Welcome: MAILBOX 21");
    EXPECT_EQ(game.state.boxCode, "||||");
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
}

TEST_F(LoadingTest, LoadingLineStaysOnRowTwoAfterTheLoad) {
    dir.Write("ZYRAN47.DAT", kNewSaveFile);
    Next next = LoadingStep(game);
    WaitForAKey();
    EXPECT_EQ(Row(2), "Loading Data...");
    EXPECT_EQ(Colors(2, 1), (Colours{kBlack, kWhite}));
    EXPECT_EQ(Colors(3, 79), (Colours{kBlack, kWhite}));
    EXPECT_EQ(Shown().CursorRow(), 3);
    EXPECT_NE(next.entry, nullptr);
}

}  // namespace
}  // namespace zyran
