/*
 * Runs the game from the ANSI question to the first Press Any Key of the dialer. The answer to
 * that question leads either to title art, which waits for a key, or straight to the opening tune
 * and the title; then the save file is loaded or created and its date and session count are shown.
 * After a key the welcome screen counts the session and offers the instructions. A saved count
 * that is too high or a file that cannot be used ends the game on the way. Files have to be in the
 * test's directory before the run starts.
 */
#include "exchange/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "console/colors.h"
#include "console/music_player.h"
#include "game/endings.h"
#include "present/title_art.h"
#include "support/file_size_limit.h"
#include "support/headless_game.h"
#include "support/save_files.h"

namespace zyran {
namespace {

using testing::kNewSaveFile;
using testing::SaveFileWith;

class StartUpTest : public testing::HeadlessGame {
protected:
    // Begins at the ANSI question, so the first y or n in a script answers that question.
    bool Start() { return Run(Next{StartUp}); }
};

TEST_F(StartUpTest, TheAnsiQuestionRepeatsUntilYOrN) {
    // The q is neither answer, so the run ends with the question still up.
    headless.Type("q");
    EXPECT_FALSE(Start());
    EXPECT_EQ(ColumnOf(10, "Do you want ANSI graphics?"), 10);
    EXPECT_EQ(Colors(10, 10), (Colours{kRed, kWhite}));
    EXPECT_EQ(Colors(1, 1), (Colours{kRed, kWhite}));
    EXPECT_EQ(Colors(25, 80), (Colours{kRed, kWhite}));
    // No note has sounded yet, but the chat handles are already filled in: that setup does not
    // depend on the answer.
    EXPECT_TRUE(headless.tones().empty());
    EXPECT_FALSE(game.state.chatHandles[1].empty());
    EXPECT_EQ(game.state.chatHandles[10], "Wabbit: ");
}

TEST_F(StartUpTest, WithoutArtTheTitleFollowsTheOpeningTune) {
    headless.Type("N");
    // Taken before the run. The key is already queued, so no time passes at the question and the
    // first note has to start at exactly this moment.
    double answered = con.Now();
    EXPECT_FALSE(Start());
    // The opening tune starts as the question is answered.
    ASSERT_EQ(headless.tones().size(), 8u);
    EXPECT_DOUBLE_EQ(headless.tones()[0].start, answered);
    EXPECT_NEAR(headless.tones()[0].frequency, NoteFrequency(2, 9), 1e-6);
    EXPECT_FALSE(game.state.ansiEnabled);
    // Where each line of the title starts and its foreground. The background is the same for all
    // of them.
    struct TitleRow {
        int row, col;
        const char* text;
        int fg;
    };
    constexpr TitleRow kTitle[] = {
        {8, 36, "ZYRAN-47", 4},
        {9, 32, "Version 1.2 Beta", 4},
        {10, 35, "With Music!", 4},
        {12, 21, "By Tobin Marsk of Quorbyte Technology", 0},
        {16, 24, "The newest Hacking Simulation by", 0},
        {17, 32, "QuorByte Games", 20},
    };
    for (const TitleRow& t : kTitle) {
        EXPECT_EQ(ColumnOf(t.row, t.text), t.col) << t.text;
        EXPECT_EQ(Colors(t.row, t.col), (std::pair{t.fg, 7})) << t.text;
    }
    // The question stood on this row from column 10. Comparing the whole row, and not just finding
    // the text, shows that it was cleared away.
    EXPECT_EQ(Row(10), std::string(34, ' ') + "With Music!");
}

TEST_F(StartUpTest, AFirstRunCreatesTheFileAndShowsNeverAndNoSessions) {
    headless.Type("n");
    EXPECT_FALSE(Start());
    EXPECT_EQ(dir.Read("ZYRAN47.DAT"), kNewSaveFile);
    EXPECT_EQ(Row(2), "Loading Data...");
    // The message about creating the file used this row, so an empty row shows that it was cleared
    // before the loading line was written.
    EXPECT_EQ(Row(3), "");
    // The count is the one from the file. This session is added later, by the welcome screen,
    // which is why the state holds 1 further down.
    EXPECT_EQ(Row(20), std::string(19, ' ') + "Last Play On: Never   Sessions So Far: 0");
    EXPECT_EQ(Colors(20, 20), (Colours{kBlack, kWhite}));
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
    headless.Type(" ");
    EXPECT_FALSE(Run(Next{WelcomeScreen}));
    EXPECT_EQ(game.state.sessionCount, 1);
}

TEST_F(StartUpTest, TheLastPlayRowShowsTheSavedDateAndCount) {
    dir.Write("ZYRAN47.DAT", SaveFileWith("11-05-1995", 4));
    headless.Type("n");
    EXPECT_FALSE(Start());
    EXPECT_EQ(Row(20), std::string(19, ' ') + "Last Play On: 11-05-1995   Sessions So Far: 4");
    EXPECT_EQ(Row(2), "Loading Data...");
}

TEST_F(StartUpTest, TheWelcomeScreenCountsTheSessionAndAsksAgainOnOtherKeys) {
    dir.Write("ZYRAN47.DAT", SaveFileWith("11-05-1995", 9));
    // The n declines the art, the space answers Press Any Key, and x and q are both refused by the
    // question about instructions.
    headless.Type("n xq");
    EXPECT_FALSE(Start());
    // 9 becomes 10 once, although two refused keys made the question wait again. Reaching 10 here
    // does no harm, because the limit is applied to the count found in the file.
    EXPECT_EQ(game.state.sessionCount, 10);
    EXPECT_EQ(Row(4), "Welcome to ZYRAN-47 version Beta 1.2");
    EXPECT_EQ(Row(8), "Do you need brief instuctions?");
    EXPECT_EQ(Colors(8, 1), (Colours{kBlack, kWhite}));
    EXPECT_EQ(Shown().CursorRow(), 9);
    // The cursor waits on this row, and the refused keys left no echo on it.
    EXPECT_EQ(Row(9), "");
    EXPECT_EQ(Row(20), "");
    headless.Type("n");
    EXPECT_FALSE(Run(Next{WelcomeScreen}));
    EXPECT_EQ(Row(2), "         ZYRAN-47 by Tobin Marsk of Quorbyte Games");
}

TEST_F(StartUpTest, ASavedCountOfTenGetsTheBlackSedan) {
    // One more than in the test above, where a saved 9 still got through to the welcome screen.
    dir.Write("ZYRAN47.DAT", SaveFileWith("11-05-1995", 10));
    headless.Type("n");
    EXPECT_FALSE(Start());
    EXPECT_EQ(Row(12), "A black sedan pulls up to your house and you are taken off to a Youth");
    EXPECT_EQ(Row(13), "Detention Center! You lose!");
    EXPECT_EQ(Colors(12, 1), (Colours{kRed, kBlack}));
    EXPECT_EQ(Row(20), "");
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
    // Opening tune, then the sedan's ten notes.
    EXPECT_EQ(headless.tones().size(), 18u);
    headless.Type(" ");
    EXPECT_FALSE(Run(Next{Busted}));
    // The count is still the saved 10: a session that ends this way is not added.
    EXPECT_EQ(Row(10), "You have been busted and lost the game! You played for  10  sessions.");
    headless.Type("  ");
    EXPECT_TRUE(Run(Next{Busted}));
    // Losing removes the save file, so the next start is a first run again.
    EXPECT_FALSE(dir.Exists("ZYRAN47.DAT"));
}

TEST_F(StartUpTest, AFileThatCannotBeReadStillShowsTheLastPlayRowThenStops) {
    // Only the first four items are present; the two strings that should follow are missing. The
    // date and the count come before the gap, so the last-play row can still be filled.
    dir.Write("ZYRAN47.DAT", "\"01-01-1990\"\r\n0\r\n0\r\n3\r\n");
    headless.Type("n ");
    EXPECT_EQ(RunToFailure(Next{StartUp}), "ZYRAN47.DAT: unexpected end of file after 4 items");
    EXPECT_EQ(Row(20), std::string(19, ' ') + "Last Play On: 01-01-1990   Sessions So Far: 3");
    // The space was used up, so the stop comes after Press Any Key, when the player has had time
    // to see the row.
    EXPECT_FALSE(headless.KeysLeft());
    // The damaged file is left as it was found and is not replaced by a new one.
    EXPECT_EQ(dir.Read("ZYRAN47.DAT"), "\"01-01-1990\"\r\n0\r\n0\r\n3\r\n");
}

TEST_F(StartUpTest, TheTitleArtIsShownWhenAskedForAndItsColoursAreNotTheGames) {
    // The file name is in lower case here and in capitals in the next test; both are found. The
    // codes clear the screen, move to row 5, column 10, and set bright yellow on blue.
    dir.Write("zyranint.ans", "\x1b[2J\x1b[5;10H\x1b[1;33;44mART");
    headless.Type("y");
    EXPECT_FALSE(Start());
    EXPECT_TRUE(game.state.ansiEnabled);
    EXPECT_EQ(ColumnOf(5, "ART"), 10);
    EXPECT_EQ(Colors(5, 10), (Colours{kYellow, kBlue}));
}

TEST_F(StartUpTest, AfterTheArtTheScreenClearsInTheGamesWhite) {
    // The art sets a blue background and leaves it on, so a clear that used the terminal's current
    // colours would turn the screen blue.
    dir.Write("ZYRANINT.ANS", "\x1b[44m\x1b[2Jblue");
    // The y asks for the art and the k ends the wait behind it.
    headless.Type("yk");
    EXPECT_FALSE(Start());
    EXPECT_EQ(Row(1), "");
    EXPECT_EQ(Colors(1, 1), (Colours{kRed, kWhite}));
    EXPECT_EQ(Colors(24, 80), (Colours{kRed, kWhite}));
    EXPECT_EQ(ColumnOf(8, "ZYRAN-47"), 36);
}

// Without art of the player's, the game's own title art stands there, and
// says what it waits for.
TEST_F(StartUpTest, AMissingTitleFileShowsTheGamesOwnArtAndWaitsForTheKey) {
    headless.Type("Y");
    EXPECT_FALSE(Start());
    EXPECT_NE(Row(20).find("- press any key -"), std::string::npos) << Row(20);
    EXPECT_EQ(Row(1).substr(0, 3), "\xc9\xcd\xcd");
    EXPECT_EQ(Colors(20, 40).second, kBlue);
    EXPECT_TRUE(Row(25).empty());
    // The save file is not touched while the art is up; creating it comes after the key.
    EXPECT_FALSE(dir.Exists("ZYRAN47.DAT"));
    // The art's SAUCE record names it and its makers.
    std::string_view art = OwnTitleArt();
    // A SAUCE record is the last 128 bytes of a file. Its title field starts at offset 7 and is 35
    // long, which puts the author field at 42.
    std::string_view sauce = art.substr(art.size() - 128);
    EXPECT_EQ(sauce.substr(0, 7), "SAUCE00");
    EXPECT_EQ(sauce.substr(7, 14), "ZYRAN-47 title");
    EXPECT_EQ(sauce.substr(42, 19), "ZYRAN-47 developers");
    EXPECT_NE(art.find("all rights reserved"), std::string_view::npos);
}

TEST_F(StartUpTest, AnUnreadableTitleFileShowsNothing) {
    // A directory of that name exists but cannot be read as a file, whatever rights the user
    // running the test has.
    std::filesystem::create_directory(dir.File("ZYRANINT.ANS"));
    headless.Type("Y");
    EXPECT_FALSE(Start());
    // The game's own art stands in for a missing file and not for one that is there but fails to
    // read.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), "") << row;
}

TEST_F(StartUpTest, RealArtStandsInForTheTitle) {
    std::string sample = std::string(ZYRAN_SAMPLES_DIR) + "/cl!-al05.ans";
    // Stops the test when the sample is absent. Going on would fail in the copy with a less
    // telling message.
    ASSERT_TRUE(std::filesystem::exists(sample)) << sample;
    std::filesystem::copy_file(sample, dir.File("ZYRANINT.ANS"));
    headless.Type("y");
    EXPECT_FALSE(Start());
    int drawn = 0;
    for (int row = 1; row <= 25; ++row) drawn += !Row(row).empty();
    EXPECT_GE(drawn, 20);
    headless.Type("kn");
    EXPECT_FALSE(Run(Next{StartUp}));
}

TEST_F(StartUpTest, InstructionsRunThreePagesAndTheSummaryUnderMusic) {
    dir.Write("ZYRAN47.DAT", kNewSaveFile);
    // These three lists grow together, one entry per wait for a key, so one index picks the
    // screen, the viewport and the note count of the same moment.
    std::vector<Screen> waits;
    std::vector<size_t> notes;
    std::vector<int> viewBottoms;
    headless.OnKeyWait([&] {
        // Has to be a copy, since later pages are drawn over the same screen.
        waits.push_back(Shown());
        viewBottoms.push_back(con.screen().ViewBottom());
        notes.push_back(headless.tones().size());
    });
    // The opening tune plays out at the welcome screen; page 2 is read
    // slowly and the instructions tune runs out meanwhile.
    headless.Type("n {WAIT 5}y1{WAIT 20}23");
    headless.Type("4");
    EXPECT_FALSE(Start());
    auto row = [&](size_t wait, int r) {
        std::string text = waits[wait].RowText(r);
        // Cuts the trailing blanks. On a blank row the search gives npos, and adding one wraps to
        // 0, so the whole text is erased and the result is empty.
        return text.erase(text.find_last_not_of(' ') + 1);
    };
    ASSERT_EQ(waits.size(), 8u);
    // Waits 0 to 2 are the ANSI question, Press Any Key and the question about instructions. The
    // keys 1 to 4 then turn the three pages and the summary, and wait 7 finds the script empty at
    // the dialer.
    const size_t page1 = 3, page2 = 4, page3 = 5, summary = 6, dialer = 7;

    // The frame, red on white; the page area black.
    EXPECT_EQ(row(page1, 1), "          ZYRAN-47   |   The Hacking Simulation by Quorbyte Games");
    EXPECT_EQ(row(page1, 2), std::string(79, '_'));
    EXPECT_EQ(row(page1, 17), std::string(79, '_'));
    EXPECT_EQ(row(page1, 19), "         During the game, hit [F1] to Bring up a command Summary");
    EXPECT_EQ(row(page1, 20), "                          hit [F2] to Save and Exit");
    EXPECT_EQ(row(page1, 21), std::string(79, '_'));
    EXPECT_EQ(waits[page1].At(19, 10), (Cell{'D', kRed, kWhite}));
    // The black area begins at row 3 and the rule on row 17 closes it; row 18 is back in the
    // frame's colours.
    EXPECT_EQ(waits[page1].At(3, 1), (Cell{' ', kWhite, kBlack}));
    EXPECT_EQ(waits[page1].At(18, 1), (Cell{' ', kRed, kWhite}));

    EXPECT_EQ(row(page1, 4), "         Welcome to Zyran-47  -- We hope you enjoy it!");
    EXPECT_EQ(waits[page1].At(4, 21).fg, 4);
    EXPECT_EQ(waits[page1].At(4, 34).fg, 20);
    EXPECT_EQ(row(page1, 11), "         your parents catch on)   You Can Do It!");
    EXPECT_EQ(row(page1, 14), "         Press Any Key to move on:");

    EXPECT_EQ(row(page2, 4), "         A few helpful tips:");
    EXPECT_EQ(row(page2, 14), "          4) Collect as much information as you can and WRITE IT DOWN!");
    EXPECT_EQ(row(page2, 16), "                   Press any key to move on:");

    EXPECT_EQ(row(page3, 4), "     Here are a few of your favorites:");
    EXPECT_EQ(row(page3, 11), "         The Thrashers              610-9645");
    EXPECT_EQ(waits[page3].At(11, 10).fg, 14);
    EXPECT_EQ(row(page3, 15), "         Press any key to move on:");
    EXPECT_EQ(waits[page3].At(15, 10).fg, 20);
    EXPECT_EQ(row(page3, 17), std::string(79, '_'));

    EXPECT_EQ(row(summary, 4), "   Command Summary:");
    EXPECT_EQ(row(summary, 15), "              Press any key:");
    // The summary is drawn inside the frame, so its viewport ends just above the rule on row 17,
    // not at row 24 as on the game screen.
    EXPECT_EQ(viewBottoms[summary], 16);

    // Then the game screen, the whole screen cleared first.
    EXPECT_EQ(row(dialer, 2), "         ZYRAN-47 by Tobin Marsk of Quorbyte Games");
    // The rule stood here, below the viewport of the pages, so clearing that viewport alone would
    // have left it.
    EXPECT_EQ(row(dialer, 17), "");
    EXPECT_EQ(row(dialer, 1), "");

    // The opening tune, the instructions tune, and one refill: it fell due
    // while page 2 waited and ran after its key, from the tune's beginning.
    EXPECT_EQ(notes[page1], 8u + 15u);
    EXPECT_EQ(notes[page3], 8u + 30u);
    // Index 23 is the first note of the refill, after 8 of the opening and 15 of the first round.
    EXPECT_NEAR(headless.tones()[8 + 15].frequency, NoteFrequency(2, 7), 1e-6);
    // Nothing is added after page 3, so the summary and the dialer start no further round.
    EXPECT_EQ(headless.tones().size(), notes[page3]);
}

TEST_F(StartUpTest, AFailedCreationOfTheSaveFileStopsAtOnce) {
    headless.Type("n ");
    std::string report;
    {
        // Makes the write fail part way. The block ends before the checks, so the limit does not
        // affect them.
        testing::FileSizeLimit full(4);
        report = RunToFailure(Next{StartUp});
    }
    // The report names the resolved path, so the expected text has to resolve links in the
    // temporary directory too.
    EXPECT_EQ(report, "cannot create ZYRAN47.DAT in " + std::filesystem::canonical(dir.path()).string() +
                          ": File too large; play in a folder you can write, or use -C DIR");
    // The program stops before any wait could show the line.
    EXPECT_EQ(ModelRow(2), "Data file (ZYRAN47.DAT) not found!");
    // The last-play row is not reached, because there are no values to show.
    EXPECT_EQ(ModelRow(20), "");
    // The part written before the failure must not stay behind, or the next start would take it
    // for a save file.
    EXPECT_FALSE(dir.Exists("ZYRAN47.DAT"));
}

}  // namespace
}  // namespace zyran
