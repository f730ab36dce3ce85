/*
 * Plays whole calls at the Call: prompt from a scripted keyboard, then checks the screen, the game
 * state and the save file. Keys have to be queued before the run, because Play() goes on until the
 * script is used up with the game still waiting, which gives false, or until the game ends, which
 * gives true. A pass takes one key for Press Any Key and then an entry or a function key. The
 * random draws that pick an answer are queued ahead too, so a test can expect one exact reply.
 */
#include "exchange/dialer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/colors.h"
#include "support/file_size_limit.h"
#include "support/headless_game.h"

namespace zyran {
namespace {

class DialerTest : public testing::HeadlessGame {
protected:
    // One pass per entry: the key for Press Any Key, the entry and Enter.
    void Dial(const std::string& entry) { headless.Type(" " + entry + "\r"); }
    // Enters at the game screen, so the status line and the viewport are set up before the first
    // pass. Tests that carry on from an earlier run use Run(Next{Dialer}) instead.
    bool Play() { return Run(Next{StartGameScreen}); }
};

TEST_F(DialerTest, GameScreenHasTheStatusLineAndPressAnyKey) {
    EXPECT_FALSE(Play());
    EXPECT_EQ(Row(1), "");
    EXPECT_EQ(Row(2), "         ZYRAN-47 by Tobin Marsk of Quorbyte Games");
    // The columns sample the colour changes along the row: the name fills 10 to 17, 18 is the
    // blank after it, 23 lies in the author's name, 34 starts "of" and 38 lies in the company's
    // name.
    EXPECT_EQ(Colors(2, 10), (Colours{kYellow, kBlack}));
    EXPECT_EQ(Colors(2, 18), (Colours{kWhite, kBlack}));
    EXPECT_EQ(Colors(2, 23), (Colours{kRed, kBlack}));
    EXPECT_EQ(Colors(2, 34), (Colours{kWhite, kBlack}));
    EXPECT_EQ(Colors(2, 38), (Colours{kRed, kBlack}));
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
    EXPECT_EQ(Colors(23, 34), (Colours{kBlack, kCyan}));
    // Row 2 lies outside the viewport, which is why clearing the viewport leaves the status line
    // standing.
    EXPECT_EQ(con.screen().ViewTop(), 3);
    EXPECT_EQ(con.screen().ViewBottom(), 24);
}

TEST_F(DialerTest, TheEntryIsEchoedInRedAfterCall) {
    // The space answers Press Any Key. Without a final Enter the run stops inside the entry, with
    // the echo still on row 4.
    headless.Type(" 555-12");
    EXPECT_FALSE(Play());
    EXPECT_EQ(Row(4), "Call:  555-12");
    EXPECT_EQ(Colors(4, 8), (Colours{kRed, kBlack}));
    EXPECT_EQ(Row(23), "");  // the viewport was cleared for the entry
    EXPECT_EQ(Row(2).substr(9, 8), "ZYRAN-47");
}

TEST_F(DialerTest, EnterAloneAsksForTheSummaryKey) {
    Dial("");
    EXPECT_FALSE(Play());
    EXPECT_EQ(Row(20), "[F1] for command summary!");
    EXPECT_EQ(Colors(20, 1), (Colours{kRed, kBlack}));
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
    EXPECT_EQ(game.state.lastNumber, "");
}

TEST_F(DialerTest, RefusedFormsBlinkInBrightWhite) {
    // One entry per way to fail: too short, no hyphen, the hyphen in fifth place instead of
    // fourth, and a text that merely begins with the word for the summary.
    for (const char* entry : {"555-123", "555+1234", "5551-234", "help me"}) {
        Dial(entry);
        EXPECT_FALSE(Play()) << entry;
        EXPECT_EQ(Row(6), "Invalid number. Use format ###-####") << entry;
        EXPECT_EQ(Colors(6, 1), (Colours{Blink(kBrightWhite), kBlack})) << entry;
        EXPECT_EQ(Row(20), "") << entry;
    }
}

TEST_F(DialerTest, AnyEntryOfTheRightFormReachesTheDirectory) {
    // A draw of 0.0 falls in the wrong-number share, which reaches up to 0.6.
    headless.QueueRandom({0.0});
    Dial("abc-defg");
    EXPECT_FALSE(Play());
    // The form check looks at the shape and not at digits. The stored copy is upper case, while
    // the echo on row 4 keeps the letters as typed.
    EXPECT_EQ(game.state.lastNumber, "ABC-DEFG");
    EXPECT_EQ(Row(4), "Call:  abc-defg");
    EXPECT_EQ(Row(20), "Da doo dee.. You dialed a wrong number.");
}

TEST_F(DialerTest, HelpInAnyCaseShowsTheSummaryThenTheNextPass) {
    headless.Type(" help\r");
    EXPECT_FALSE(Play());
    EXPECT_EQ(Row(4), "   Command Summary:");
    EXPECT_EQ(Colors(4, 4), (Colours{kRed, kBlack}));
    EXPECT_EQ(Row(6), "         [F1] at the Call: prompt to view this summary.");
    EXPECT_EQ(Row(13), "         be shown in green. Read ZYRANDOC.COM for more.");
    EXPECT_EQ(Colors(13, 22), (Colours{kLightGreen, kBlack}));
    EXPECT_EQ(Colors(13, 36), (Colours{Blink(kRed), kBlack}));
    EXPECT_EQ(Row(15), "              Press any key:");
    // Columns count from 1, so 0 means the text is not on the row: the summary waits with its own
    // prompt.
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 0);
    headless.Type("x");
    // The x answers Press Any Key in the new pass. F3 then enters the stored HELP again, which
    // brings the summary back.
    headless.Type("{F3}");
    EXPECT_FALSE(Run(Next{Dialer}));
    EXPECT_EQ(Row(4), "   Command Summary:");
}

TEST_F(DialerTest, SummaryKeyClearsTheViewportBeforeTheNextPass) {
    headless.Type(" {F1}x");
    EXPECT_FALSE(Play());
    for (int row = 3; row <= 22; ++row) EXPECT_EQ(Row(row), "") << row;
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
    EXPECT_EQ(Row(2).substr(9, 8), "ZYRAN-47");
}

TEST_F(DialerTest, RightAfterTheGameScreenF3Dials000_0000) {
    headless.QueueRandom({0.7});
    headless.Type(" {F3}");
    EXPECT_FALSE(Play());
    EXPECT_EQ(Row(4), "Call:  000-0000");
    EXPECT_EQ(game.state.lastNumber, "000-0000");
    EXPECT_EQ(Row(20), "A man says: `Who be dis on de fone?`");
}

TEST_F(DialerTest, F3RepeatsTheLastEntryAndEnterAloneKeepsIt) {
    // Two draws serve three passes, because Enter alone reaches no number and uses none.
    headless.QueueRandom({0.9, 0.9});
    Dial("555-1234");
    Dial("");
    headless.Type(" {F3}");
    EXPECT_FALSE(Play());
    EXPECT_EQ(Row(4), "Call:  555-1234");
    EXPECT_EQ(Row(20), "A woman says: `Whaya want ya stoopid kids!' and hangs up.");
}

TEST_F(DialerTest, F3RepeatsRefusedEntriesUpperCased) {
    Dial("abc");
    // The up arrow repeats the last entry just as F3 does. The refused "abc" comes back as "ABC",
    // so an entry is stored even when its form is wrong.
    headless.Type(" {UP}");
    EXPECT_FALSE(Play());
    EXPECT_EQ(Row(4), "Call:  ABC");
    EXPECT_EQ(Row(6), "Invalid number. Use format ###-####");
}

TEST_F(DialerTest, AfterALongEntryF3TypesFifteenCharactersAndNoEnter) {
    // The first fifteen characters are "320-0000 123456": eight for the number, one blank and six
    // digits. A shorter entry is repeated together with its Enter.
    Dial("320-0000 123456789 (213) 279-5632");
    headless.Type(" {F3}");
    EXPECT_FALSE(Play());
    // The line is still open: the player finishes it.
    EXPECT_EQ(Row(4), "Call:  320-0000 123456");
    EXPECT_EQ(Shown().CursorRow(), 4);
    headless.Type("\r");
    EXPECT_FALSE(Run(Next{Dialer}));
}

TEST_F(DialerTest, QuitInAnyCaseSavesAndEnds) {
    headless.SetDate(1994, 3, 14);
    game.state = GameState{};
    game.state.sessionCount = 1;
    game.state.boxMessage = "Welcome: MAILBOX 21";
    game.state.boxCode = "||||";
    // The last space answers the Press Any Key after the farewell. Without it the run would stop
    // there and Play() would give false.
    headless.Type(" quit\r ");
    EXPECT_TRUE(Play());
    // Six items, one to a line: strings stand in quotes and numbers bare. The first is the date
    // set above, and the fourth is the session count.
    EXPECT_EQ(dir.Read("ZYRAN47.DAT"), "\"03-14-1994\"\r\n0\r\n0\r\n1\r\n\"Welcome: MAILBOX 21\"\r\n\"||||\"\r\n");
    EXPECT_EQ(Row(4), "         Thanks for playing! Your game is saved as ZYRAN47.DAT");
    EXPECT_EQ(Row(5), "         Delete that file to start a new game.");
    EXPECT_EQ(Colors(4, 10), (Colours{kWhite, kBlack}));
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
    EXPECT_EQ(Row(2).substr(9, 8), "ZYRAN-47");  // the status line stays
    EXPECT_FALSE(headless.KeysLeft());
    // The farewell tune was queued before the file was written.
    EXPECT_EQ(headless.tones().size(), 9u);
}

TEST_F(DialerTest, F2SavesAndEnds) {
    headless.Type(" {F2} ");
    EXPECT_TRUE(Play());
    EXPECT_TRUE(dir.Exists("ZYRAN47.DAT"));
}

TEST_F(DialerTest, AFailedSaveStopsWithAReportAndKeepsTheOldFile) {
    dir.Write("ZYRAN47.DAT", "old");
    headless.Type(" QUIT\r ");
    std::string report;
    {
        // The limit is confined to this block, so it is lifted again before the old file is read
        // back.
        testing::FileSizeLimit full(2);
        report = RunToFailure(Next{StartGameScreen});
    }
    // A search that may match at position 0 and nowhere later is a test for a prefix; the rest of
    // the report is left open.
    EXPECT_EQ(report.rfind("ZYRAN47.DAT: cannot be saved", 0), 0u) << report;
    EXPECT_EQ(dir.Read("ZYRAN47.DAT"), "old");
}

TEST_F(DialerTest, TenThousandCallsDoNotGrowTheStack) {
    // Refused entries and busy calls alternate, so both ways back to the prompt are covered.
    for (int i = 0; i < 10000; ++i) Dial(i % 2 ? "446-4001" : "x");
    headless.RecordStack(true);
    EXPECT_FALSE(Play());
    const auto& stack = headless.keyWaitStack();
    // Guards the depth check below against an empty or short recording. The script holds 65000
    // keys: 5000 passes of three and 5000 of ten.
    ASSERT_GE(stack.size(), 20000u);
    auto [low, high] = std::minmax_element(stack.begin(), stack.end());
    // Every wait for a key stands at the same depth, call after call.
    EXPECT_LT(*high - *low, 4096u);
}

}  // namespace
}  // namespace zyran
