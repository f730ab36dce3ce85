/*
 * Runs a Console against headless devices and checks line input, key input, field input, clears,
 * clock texts, beeps and random numbers. Each test queues its keys before making the call that
 * reads them, then looks at the returned text, the screen rows or the recorded tones. Time belongs
 * to the headless clock, so beeps and waits move it on and can even change the date. The cursor
 * and viewport carry over from one call to the next within a test, which is why rows are set
 * explicitly where position matters.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "support/headless.h"

namespace zyran {
namespace {

class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() : con(headless.devices()) {}
    // Trailing blanks are cut off. On a blank row find_last_not_of gives npos, which plus 1 wraps
    // to 0, so the whole text goes and the result is "".
    std::string Row(int row) {
        std::string text = con.screen().RowText(row);
        return text.erase(text.find_last_not_of(' ') + 1);
    }
    // Must stay declared before con: members are built in declaration order, and con takes its
    // devices from headless.
    Headless headless;
    Console con;
};

TEST_F(ConsoleTest, ClearsBlankTheirRowsInTheCurrentBackground) {
    con.HideKeyLine();
    con.SetViewport(3, 24);
    con.MoveCursor(2, 1);
    con.PrintText("status");
    con.MoveCursor(25, 1);
    con.PrintText("bottom");
    con.SetColors(0, 3);
    con.ClearViewport();
    EXPECT_EQ(Row(2), "status");
    EXPECT_EQ(Row(25), "bottom");
    EXPECT_EQ(con.screen().At(3, 1).bg, 3);
    EXPECT_EQ(con.screen().CursorRow(), 3);
    // With rows 3-24 as the viewport and the key line hidden, this reaches down to row 25 yet
    // leaves row 2 above the viewport alone; ClearWholeScreen takes that row too.
    con.ClearScreen();
    EXPECT_EQ(Row(2), "status");
    EXPECT_EQ(Row(25), "");
    EXPECT_EQ(con.screen().At(25, 80).bg, 3);
    con.ClearWholeScreen();
    EXPECT_EQ(Row(2), "");
}

// Both 0x7F and 0x08 delete, and Escape adds nothing: "abc" loses c, "abd" loses d and b, then
// "xy" makes "axy". The literal is split before the d because a hex escape would otherwise swallow
// it as another digit.
TEST_F(ConsoleTest, ReadLineEchoesPrintableKeysAndEditsWithBackspace) {
    // A lone Escape is a key once no sequence follows it within the gap.
    headless.Type("ab\x1b{WAIT 0.1}" "c\x7f" "d\x08\x08" "xy\r");
    headless.Press(Key::Special(Key::Kind::Other));
    con.MoveCursor(4, 1);
    EXPECT_EQ(con.ReadLine("? "), "axy");
    EXPECT_EQ(Row(4), "? axy");
    EXPECT_EQ(con.screen().CursorRow(), 5);
    EXPECT_EQ(con.screen().CursorCol(), 1);
}

TEST_F(ConsoleTest, ReadLineKeepsCaseAndEnterAloneIsEmpty) {
    headless.Type("MiXed\r\r");
    EXPECT_EQ(con.ReadLine(""), "MiXed");
    EXPECT_EQ(con.ReadLine(""), "");
}

// Six characters fit in columns 75-80, so 7890 wraps and scrolls the first six up to row 23. Six
// backspaces must cross back over that row edge to leave 1234, and the Z then lands in column 79
// of row 23.
TEST_F(ConsoleTest, BackspaceFollowsALineThatWrappedAndScrolled) {
    con.SetViewport(3, 24);
    con.MoveCursor(24, 75);
    headless.Type("1234567890\x08\x08\x08\x08\x08\x08Z\r");
    EXPECT_EQ(con.ReadLine(""), "1234Z");
    EXPECT_EQ(Row(23), std::string(74, ' ') + "1234Z");
    EXPECT_EQ(Row(24), "");
}

TEST_F(ConsoleTest, BackspaceAfterAPromptThatFilledItsRow) {
    con.SetViewport(3, 24);
    con.MoveCursor(24, 1);
    headless.Type("ab\x08" "c\r");
    EXPECT_EQ(con.ReadLine(std::string(80, '>')), "ac");
    // The line went to the next row, scrolling; Enter scrolled once more.
    EXPECT_EQ(Row(22), std::string(80, '>'));
    EXPECT_EQ(Row(23), "ac");
    EXPECT_EQ(Row(24), "");
    // The same full-width prompt in mid-viewport: no scroll happens, so the prompt stays on row 10
    // and the typed text is on row 11.
    headless.Type("xy\x08\r");
    con.MoveCursor(10, 1);
    EXPECT_EQ(con.ReadLine(std::string(80, '-')), "x");
    EXPECT_EQ(Row(11), "x");
}

TEST_F(ConsoleTest, FunctionKeysTypeTheirFirstFifteenCharacters) {
    con.SetFunctionKey(1, "HELP\r");
    con.SetFunctionKey(3, "320-0000 570924168 (213)\r");
    // F1 ends its line by itself, since its text holds the Enter. The third read gets just Up and
    // Enter, and Up brings back the line entered before.
    headless.Type("{F1}{F3}\r{UP}\r");
    EXPECT_EQ(con.ReadLine(""), "HELP");
    // Cut to 15 characters the text loses its Enter: the player ends the line.
    EXPECT_EQ(con.ReadLine(""), "320-0000 570924");
    EXPECT_EQ(con.ReadLine(""), "320-0000 570924");
}

TEST_F(ConsoleTest, ReadKeyTakesKeysWithoutEchoOrEditing) {
    headless.Type("ab\x08\r");
    headless.Press(Key::Special(Key::Kind::F1));
    con.MoveCursor(5, 5);
    // Backspace and Enter count towards the four keys and come back as plain characters; F1 then
    // comes back as a single zero byte.
    EXPECT_EQ(con.ReadKey(4), std::string("ab\x08\r", 4));
    EXPECT_EQ(con.ReadKey(1), std::string(1, '\0'));
    EXPECT_EQ(Row(5), "");
}

struct FieldCase {
    const char* typed;
    const char* item;
    int redos;
};

// Blanks around a bare item are dropped but kept inside quotes, and the closing quote may be left
// out. A bare comma, or text after the closing quote, makes it ask again; Enter alone is a valid
// empty item.
TEST_F(ConsoleTest, ReadFieldTakesOneItemOrAsksAgain) {
    constexpr FieldCase kCases[] = {
        {"  freepass  \r", "freepass", 0},
        {"\"a, b\"\r", "a, b", 0},
        {"\"  spaced \"\r", "  spaced ", 0},
        {"\"open\r", "open", 0},
        {"a,b\rok\r", "ok", 1},
        {"\"x\" y\r\"x\"  \r", "x", 1},
        {"\r", "", 0},
    };
    for (const FieldCase& c : kCases) {
        // Clearing before each case keeps the count of "Redo from start" rows below from including
        // those of earlier cases.
        con.ClearWholeScreen();
        headless.Type(c.typed);
        EXPECT_EQ(con.ReadField("> "), c.item) << c.typed;
        int redos = 0;
        for (int row = 1; row <= 24; ++row) redos += Row(row) == "Redo from start";
        EXPECT_EQ(redos, c.redos) << c.typed;
    }
}

// The number brings its own blank on each side, " 3 ", which adds to those in the texts around it.
// The second argument ends the line, so after -2 the cursor is on row 3.
TEST_F(ConsoleTest, PrintNumberLeavesBlanksAroundTheDigits) {
    con.PrintText("It took you ");
    con.PrintNumber(3, false);
    con.PrintLine(" sessions.");
    con.PrintNumber(-2, true);
    EXPECT_EQ(Row(1), "It took you  3  sessions.");
    EXPECT_EQ(Row(2), "-2");
    EXPECT_EQ(con.screen().CursorRow(), 3);
}

TEST_F(ConsoleTest, DateAndTimeTexts) {
    headless.SetDate(1995, 7, 4);
    headless.SetTimeOfDay(9 * 3600 + 5 * 60 + 7.25);
    EXPECT_EQ(con.DateText(), "07-04-1995");
    EXPECT_EQ(con.TimeText(), "09:05:07");
    EXPECT_DOUBLE_EQ(con.SecondsSinceMidnight(), 32707.25);
    // Half a second before midnight: the two beeps of 0.25 s use that up, and the date must roll
    // over into the next month and year.
    headless.SetTimeOfDay(86399.5);
    headless.SetDate(1995, 12, 31);
    con.Beep();
    con.Beep();
    EXPECT_EQ(con.DateText(), "01-01-1996");
}

// The Enter at the end of the key's text is shown as glyph 0x1B in the label.
TEST_F(ConsoleTest, KeyLineShowsUntilHidden) {
    con.SetFunctionKey(1, "HELP\r");
    // What a front end is given at the next key wait holds the labels too.
    headless.Type(" ");
    con.ReadKey(1);
    EXPECT_EQ(headless.presented().RowText(25).substr(0, 7), "1HELP\x1b ");
    con.HideKeyLine();
    con.ClearScreen();
    EXPECT_EQ(Row(25), "");
}

TEST_F(ConsoleTest, BeepSoundsAndTakesItsTime) {
    double before = con.Now();
    for (int i = 0; i < 6; ++i) con.Beep();
    ASSERT_EQ(headless.tones().size(), 6u);
    EXPECT_DOUBLE_EQ(headless.tones()[0].frequency, 800);
    EXPECT_DOUBLE_EQ(headless.tones()[0].duration, 0.25);
    EXPECT_GT(headless.tones()[1].start, headless.tones()[0].start + 0.25);
    EXPECT_GE(con.Now() - before, 1.5);
}

TEST_F(ConsoleTest, RandomFractionsComeFromTheSource) {
    headless.QueueRandom({0.25, 0.75});
    EXPECT_EQ(con.RandomFraction(), 0.25);
    EXPECT_EQ(con.RandomFraction(), 0.75);
    // Seeding comes after the two queued values are used up; the draws that follow must include 0
    // but exclude 1 from their range.
    con.SeedRandom(123.5);
    for (int i = 0; i < 1000; ++i) {
        double r = con.RandomFraction();
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 1);
    }
}

}  // namespace
}  // namespace zyran
