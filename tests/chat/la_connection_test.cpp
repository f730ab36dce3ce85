/*
 * L.A. Connection is reached with an RCP number and code, and its greeting, command loop, mail and
 * winning code are checked by the rows they leave. The greeting holds until a key is pressed;
 * Connect passes a blank for it, so that what follows goes to the command loop. There the hint
 * stands on row 4 and the first typed line on row 5. The date and time of day are fixed for the
 * texts that show them, and the winning path also needs a save file on disk, because its deletion
 * is what gets checked.
 */
#include "chat/la_connection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "console/colors.h"
#include "support/headless_game.h"
#include "support/save_files.h"

namespace zyran {
namespace {

constexpr char kRcpConnect[] = "320-0000 570924168";

class LaConnectionTest : public testing::HeadlessGame {
protected:
    LaConnectionTest() {
        headless.SetDate(1994, 3, 14);
        headless.SetTimeOfDay(15 * 3600 + 4 * 60 + 5);
    }
    // Through RCP to the command loop; then the typed keys.
    bool Connect(const std::string& then) { return Call(kRcpConnect, " " + then); }
};

TEST_F(LaConnectionTest, TheGreetingWithTheTimeAndDate) {
    size_t tones = headless.tones().size();
    double before = headless.Now();
    EXPECT_FALSE(Call(kRcpConnect));
    // Rows joins the rows with line breaks, so rows 3 to 10 hold seven of them, and the last one,
    // with nothing after it, stands for an empty row 10.
    EXPECT_EQ(Rows(3, 10),
              "\n"
              "This is L.A. Connection, DDIAL #2 in Los Angeles, Ca USA\n"
              "Howdy ho to those in Canada! Special thanks to Killer and Flamingo.\n"
              "\n"
              "It is 15:04:05 on 03-14-1994\n"
              "\n"
              "The system is empty.\n");
    EXPECT_EQ(Colors(4, 1), (Colours{kYellow, kBlack}));
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
    // The status line went with the banner's whole-screen clear.
    EXPECT_EQ(Row(2), "");
    EXPECT_EQ(headless.tones().size() - tones, 5u);  // the connect tune
    // "empty." came after the pause of 3000 counts.
    EXPECT_NEAR(headless.Now() - before, 0.3, 1e-9);
}

TEST_F(LaConnectionTest, TheCommandLoopOpensWithItsHint) {
    EXPECT_FALSE(Connect(""));
    EXPECT_EQ(Rows(3, 5), "\n /h for help.\n");
    EXPECT_EQ(Colors(4, 2), (Colours{kLightGreen, kBlack}));
    EXPECT_EQ(Shown().CursorRow(), 5);
}

// The hour remark reads the clock once for the early remark and again for
// the late one.
TEST_F(LaConnectionTest, TheHourRemark) {
    struct HourCase {
        double seconds;
        const char* remark;  // row 9; "The system is" follows it
    };
    // The edges are exact: 04:59:59 is early and 05:00:00 is not, 22:33:20 is not late and one
    // second later is. Midnight counts as early.
    const HourCase kHours[] = {
        {4 * 3600 + 59 * 60 + 59, "You're an early riser!"},
        {0, "You're an early riser!"},
        {5 * 3600, ""},
        {22 * 3600 + 33 * 60 + 20, ""},
        {22 * 3600 + 33 * 60 + 21, "It's a little late, dontcha think?"},
        {23 * 3600 + 59 * 60 + 59, "It's a little late, dontcha think?"},
    };
    for (const HourCase& c : kHours) {
        con.Pause(30);  // the last call's music plays out
        // Set after the pause, which would otherwise move the clock past the wanted second.
        headless.SetTimeOfDay(c.seconds);
        EXPECT_FALSE(Call(kRcpConnect)) << c.seconds;
        if (*c.remark) {
            EXPECT_EQ(Row(9), c.remark) << c.seconds;
            EXPECT_EQ(Row(10), "The system is empty.") << c.seconds;
        } else {
            EXPECT_EQ(Row(9), "The system is empty.") << c.seconds;
        }
    }
}

TEST_F(LaConnectionTest, TheLateRemarkTakesASecondReadingOfTheClock) {
    // Each reading of the clock lets a second pass first: the time line,
    // the date, the early test, then the late test.
    struct ReadingCase {
        double start;
        const char* timeLine;
        const char* row9;
    };
    // The first case reads 81198 for the time line, 81199 for the date, 81200 for the early test
    // and 81201 for the late one, which is the first late second. A single reading for both tests
    // would have left out the remark.
    const ReadingCase kReadings[] = {
        // Early test at 22:33:20 (not late), late test at 22:33:21.
        {81197, "It is 22:33:18 on 03-14-1994", "It's a little late, dontcha think?"},
        // Early test at 04:59:59: early, and no second reading.
        {17996, "It is 04:59:57 on 03-14-1994", "You're an early riser!"},
        // Early test at 05:00:00: not early, and 05:00:01 is not late.
        {17997, "It is 04:59:58 on 03-14-1994", "The system is empty."},
    };
    for (const ReadingCase& c : kReadings) {
        con.Pause(30);  // the last call's music plays out
        // Ticking is off while the clock is set, so the first reading the board makes is exactly
        // one second after start.
        headless.TickOnWallTimeRead(0);
        headless.SetTimeOfDay(c.start);
        headless.TickOnWallTimeRead(1);
        EXPECT_FALSE(Call(kRcpConnect)) << c.start;
        EXPECT_EQ(Row(7), c.timeLine) << c.start;
        EXPECT_EQ(Row(9), c.row9) << c.start;
    }
}

// A line typed in the command loop and what follows it, from row 5.
struct CommandCase {
    const char* typed;
    const char* rows;
};

// Text from row 5 on: the echoed line, then the answer. An ending line break means the loop is
// ready on the next row, while the mail prompts have none because they wait on their own row. /e
// wants exactly four characters, digits or not, so "/e 9989" with its blank is refused and
// "/eabcd" passes. /CH has to be in capitals and only the first digit counts, so /CH12 tunes to
// channel 1; a line that is no command is just echoed.
constexpr CommandCase kCommands[] = {
    {"/p", "/p\nNobody to send private mail to!\n"},
    {"/P", "/P\nNobody to send private mail to!\n"},
    {"/l", "/l\nLogging to your account ID based on home phone number. ID #G3A6.\nYou have no mail.\n"},
    {"/list", "/list\nLogging to your account ID based on home phone number. ID #G3A6.\nYou have no mail.\n"},
    {" /h", " /h\n"},
    {"/e 9989", "/e 9989\nEnter /E and 4-digit ID code.\n"},
    {"/e998", "/e998\nEnter /E and 4-digit ID code.\n"},
    {"/e99899", "/e99899\nEnter /E and 4-digit ID code.\n"},
    {"/e", "/e\nEnter /E and 4-digit ID code.\n"},
    {"/e9989", "/e9989\nEnter message/code:"},
    {"/E9989", "/E9989\nEnter message/code:"},
    {"/eabcd", "/eabcd\nEnter message:"},
    {"/e9988", "/e9988\nEnter message:"},
    {"/CH3", "/CH3\nTuning to channel  3\n\n"},
    {"/CH1", "/CH1\nTuning to channel  1\n\n"},
    {"/CH4", "/CH4\nTuning to channel  4\n\n"},
    {"/CH12", "/CH12\nTuning to channel  1\n\n"},
    {"/CH5", "/CH5\nIllegal channel.\n\n"},
    {"/CH9", "/CH9\nIllegal channel.\n\n"},
    {"/ch3", "/ch3\n"},
    {"/c3", "/c3\n"},
    {"/CH0", "/CH0\n"},
    {"/CH", "/CH\n"},
    {"/CHx", "/CHx\n"},
    {"HELP", "HELP\n"},
    {"QUIT", "QUIT\n"},
    {"hello there", "hello there\n"},
};

TEST_F(LaConnectionTest, CommandsAsTyped) {
    for (const CommandCase& c : kCommands) {
        EXPECT_FALSE(Connect(std::string(c.typed) + "\r")) << c.typed;
        // For "/p" there are two line breaks, so rows 5 to 7 are compared and row 8 has to be
        // empty.
        int rows = static_cast<int>(std::count(c.rows, c.rows + std::strlen(c.rows), '\n'));
        EXPECT_EQ(Rows(5, 5 + rows), c.rows) << c.typed;
        EXPECT_EQ(Row(6 + rows), "") << c.typed;
        EXPECT_EQ(Colors(6, 1), (Colours{kLightGreen, kBlack})) << c.typed;
    }
}

TEST_F(LaConnectionTest, TheFunctionKeysTypePlainLinesHere) {
    // No Enter is typed: each function key brings its own, which puts the three texts on separate
    // rows.
    EXPECT_FALSE(Connect("{F1}{F2}{F3}"));
    EXPECT_EQ(Rows(5, 8), "HELP\nQUIT\n320-0000 570924\n");
}

TEST_F(LaConnectionTest, CommandsFiveToNineAllAreIllegalChannels) {
    for (char digit = '5'; digit <= '9'; ++digit) {
        EXPECT_FALSE(Connect(std::string("/CH") + digit + "\r")) << digit;
        EXPECT_EQ(Row(6), "Illegal channel.") << digit;
    }
}

TEST_F(LaConnectionTest, TheTuningLineKeepsTheNumbersBlanks) {
    EXPECT_FALSE(Connect("/CH2\r"));
    EXPECT_EQ(Shown().RowText(6).substr(0, 21), "Tuning to channel  2 ");
}

TEST_F(LaConnectionTest, AnEmptyLineIsReadAgainWithNothingPrinted) {
    EXPECT_FALSE(Connect("\r\r/p\r"));
    EXPECT_EQ(Row(5), "");
    EXPECT_EQ(Row(6), "");
    EXPECT_EQ(Row(7), "/p");
    EXPECT_EQ(Row(8), "Nobody to send private mail to!");
}

TEST_F(LaConnectionTest, HelpClearsAndListsTheCommands) {
    for (const char* typed : {"/h", "/H", "/help"}) {
        EXPECT_FALSE(Connect(std::string(typed) + "\r")) << typed;
        EXPECT_EQ(Rows(3, 10),
                  "\n"
                  " Commands:\n"
                  "    /e####  email to ID ####\n"
                  "    /p private message\n"
                  "    /g goodbye\n"
                  "    /c# change to channel number #\n"
                  "    /l Log to your ID\n")
            << typed;
    }
}

TEST_F(LaConnectionTest, MailIsSentAndForgotten) {
    EXPECT_FALSE(Connect("/eabcd\rhi there\r"));
    EXPECT_EQ(Row(6), "Enter message:hi there");
    EXPECT_EQ(Row(7), " Sent.");
    // Without the code word, 9989 sends like another ID and no operator prompt follows on row 8.
    EXPECT_FALSE(Connect("/e9989\rjust saying hi\r"));
    EXPECT_EQ(Row(6), "Enter message/code:just saying hi");
    EXPECT_EQ(Row(7), " Sent.");
    EXPECT_EQ(Row(8), "");
}

TEST_F(LaConnectionTest, GoodbyeHangsUp) {
    for (const char* typed : {"/g", "/G", "/gbye"}) {
        EXPECT_FALSE(Connect(std::string(typed) + "\r")) << typed;
        EXPECT_EQ(Row(6), "") << typed;
        EXPECT_EQ(Row(7), " -) Click (-") << typed;
        EXPECT_EQ(Colors(7, 2), (Colours{kRed, kBlack})) << typed;
        EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34) << typed;
    }
}

// The operator code: three keys, none shown; only 519 wins.
TEST_F(LaConnectionTest, AWrongOperatorCodeIsIncorrectAndTheLoopGoesOn) {
    // Three keys make a code whatever they are: Enter and F1 count as one each, and Backspace
    // takes a place too rather than removing the 5.
    for (const char* code : {"518", "51\r", "5\b1", "915", "\r\r\r", "{F1}51"}) {
        EXPECT_FALSE(Connect(std::string("/e9989\rplease quill me\r") + code)) << code;
        EXPECT_EQ(Row(6), "Enter message/code:please quill me") << code;
        EXPECT_EQ(Row(7), "") << code;
        EXPECT_EQ(Row(8), "Enter 3-digit Operator Code (will not appear):") << code;
        EXPECT_EQ(Row(9), " Incorrect.") << code;
        EXPECT_EQ(Shown().CursorRow(), 10) << code;
    }
}

TEST_F(LaConnectionTest, TheCodeWordAnywhereInAnyCaseAndThenFiveOneNineWins) {
    dir.Write("ZYRAN47.DAT", testing::kNewSaveFile);
    game.state.sessionCount = 4;
    for (const char* message : {"QUILL", "quill", "I know Opus is QuIlL!"}) {
        // Two digits leave the code unfinished, so the game is not won and can take the next
        // message.
        EXPECT_FALSE(Connect(std::string("/E9989\r") + message + "\r51")) << message;
        EXPECT_EQ(Row(8), "Enter 3-digit Operator Code (will not appear):") << message;
    }
    // The 9 wins, and the blank after it closes the won screen, which ends the game: Connect
    // returns true here.
    EXPECT_TRUE(Connect("/e9989\rquill\r519 "));
    EXPECT_FALSE(dir.Exists("ZYRAN47.DAT"));
    EXPECT_EQ(ModelRow(14), "");  // the screen cleared after the last key
}

TEST_F(LaConnectionTest, TheWonScreenFollowsTheCode) {
    dir.Write("ZYRAN47.DAT", testing::kNewSaveFile);
    game.state.sessionCount = 4;
    EXPECT_FALSE(Connect("/e9989\rquill\r519"));
    EXPECT_EQ(ColumnOf(10, "You messed around with L.A. Connection successfully."), 15);
    EXPECT_EQ(Row(14), "              It took you  4  sessions.");
    EXPECT_FALSE(dir.Exists("ZYRAN47.DAT"));
}

TEST_F(LaConnectionTest, TheTitleArtWithAnsiGraphics) {
    std::string sample = std::string(ZYRAN_SAMPLES_DIR) + "/n-silove.ans";
    ASSERT_TRUE(std::filesystem::exists(sample)) << sample;
    std::filesystem::copy_file(sample, dir.File("ZYRANLA.DAT"));
    game.state.ansiEnabled = true;
    EXPECT_FALSE(Call(kRcpConnect));
    int drawn = 0;
    for (int row = 1; row <= 25; ++row) drawn += !Row(row).empty();
    EXPECT_GE(drawn, 10);
    // The key after the art leads to the greeting, in yellow.
    EXPECT_FALSE(Call(kRcpConnect, "k"));
    // The file is still in place, so the art comes again and k dismisses it; the greeting needs no
    // further key to appear.
    EXPECT_EQ(Row(4), "This is L.A. Connection, DDIAL #2 in Los Angeles, Ca USA");
    EXPECT_EQ(Colors(4, 1), (Colours{kYellow, kBlack}));
}

TEST_F(LaConnectionTest, AMissingTitleFileGoesStraightToTheGreetingInLightGreen) {
    game.state.ansiEnabled = true;
    EXPECT_FALSE(Call(kRcpConnect));
    EXPECT_EQ(Row(4), "This is L.A. Connection, DDIAL #2 in Los Angeles, Ca USA");
    // Light green marks this path; with ANSI graphics off, or after the art, the greeting is
    // yellow.
    EXPECT_EQ(Colors(4, 1), (Colours{kLightGreen, kBlack}));
    // The status line stays: no whole-screen clear came.
    EXPECT_EQ(Row(2), "         ZYRAN-47 by Tobin Marsk of Quorbyte Games");
}

}  // namespace
}  // namespace zyran
