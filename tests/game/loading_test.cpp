/*
 * Drives the start of the game up to its first key wait, with and without a save file in a
 * temporary folder. Creation writes a new file and hands on to the loading step, which reads that
 * file into the game state. The tests either call one step directly, to see the screen it leaves,
 * or run the chain until it waits for a key or throws FatalError.
 */
#include "game/loading.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "game/dialer.h"
#include "game/startup.h"
#include "support/headless_game.h"

namespace zyran {
namespace {

using LoadingTest = testing::HeadlessGame;

const std::string kNewFile = "\"Never\"\r\n0\r\n0\r\n0\r\n\"Welcome: MAILBOX 21\"\r\n\"||||\"\r\n";

TEST_F(LoadingTest, AMissingFileIsCreatedWithTwoMessagesThenReadBack) {
    Next next = CreateSaveFile(game);
    EXPECT_EQ(next.entry, &LoadingStep);
    EXPECT_EQ(Row(2), "Data file (ZYRAN47.DAT) not found!");
    EXPECT_EQ(Row(3), "A new one is being created...");
    EXPECT_EQ(Colors(2, 1), (std::pair{0, 7}));
    EXPECT_EQ(dir.Read("ZYRAN47.DAT"), kNewFile);
    // The values went only to the file.
    EXPECT_EQ(game.state.boxCode, "");

    // No key has been typed, so the run stops at the first key wait and returns false.
    EXPECT_FALSE(Run(next));
    EXPECT_EQ(game.state.lastPlayDate, "Never");
    EXPECT_EQ(game.state.boxMessage, "Welcome: MAILBOX 21");
    EXPECT_EQ(game.state.boxCode, "||||");
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
}

TEST_F(LoadingTest, LoadingShowsItsLineOnRowTwoAndLoadsTheSavedGame) {
    dir.Write("ZYRAN47.DAT", "\"02-03-1995\"\r\n8\r\n0\r\n3\r\n\"my box\"\r\n\"\\?/`\"\r\n");
    EXPECT_FALSE(Run(Next{StartUp}));
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
    EXPECT_EQ(game.state.lastPlayDate, "02-03-1995");
    EXPECT_EQ(game.state.lunaFlag, 8);
    EXPECT_EQ(game.state.sessionCount, 3);
    EXPECT_EQ(game.state.boxMessage, "my box");
    EXPECT_EQ(game.state.boxCode, "\\?/`");
}

TEST_F(LoadingTest, LoadingLineStaysOnRowTwoAfterTheLoad) {
    dir.Write("ZYRAN47.DAT", kNewFile);
    Next next = LoadingStep(game);
    EXPECT_EQ(Row(2), "Loading Data...");
    EXPECT_EQ(Colors(2, 1), (std::pair{0, 7}));
    EXPECT_EQ(Colors(3, 79), (std::pair{0, 7}));
    EXPECT_EQ(con.screen().CursorRow(), 3);
    EXPECT_NE(next.entry, nullptr);
}

// The file ends after two of its six items. The date read before the failure stays in the state.
TEST_F(LoadingTest, AFileThatCannotBeReadStopsWithAReport) {
    dir.Write("ZYRAN47.DAT", "\"01-01-1990\"\r\n0\r\n");
    std::string report;
    try {
        Run(Next{StartUp});
    } catch (const FatalError& e) {
        report = e.what();
    }
    EXPECT_EQ(report, "ZYRAN47.DAT: unexpected end of file after 2 items");
    EXPECT_EQ(game.state.lastPlayDate, "01-01-1990");
    // The file is left untouched.
    EXPECT_EQ(dir.Read("ZYRAN47.DAT"), "\"01-01-1990\"\r\n0\r\n");
}

TEST_F(LoadingTest, AFailedCreationStopsAtOnce) {
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    tiny.rlim_cur = 4;
    // Going over the file size limit raises SIGXFSZ, which by default kills the process. Ignored,
    // it lets the write fail with an error the game can report.
    auto previous = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);
    std::string report;
    try {
        Run(Next{StartUp});
    } catch (const FatalError& e) {
        report = e.what();
    }
    // Limit and signal handler are put back before the checks, since both hold for the whole
    // process and would reach later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(report.rfind("ZYRAN47.DAT: cannot be saved: writing: ", 0), 0u) << report;
    EXPECT_EQ(Row(2), "Data file (ZYRAN47.DAT) not found!");
    EXPECT_FALSE(dir.Exists("ZYRAN47.DAT"));
}

}  // namespace
}  // namespace zyran
