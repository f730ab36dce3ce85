/*
 * Checks the screen's cursor, scrolling and colour rules by writing characters straight to a
 * Screen and reading back its cells and rows.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/colors.h"

namespace zyran {
namespace {

void Print(Screen& s, const std::string& text) {
    for (char c : text) s.Put(static_cast<uint8_t>(c));
}

TEST(Screen, OutputScrollsOnlyInsideTheViewport) {
    Screen s;
    s.MoveCursor(2, 10);
    Print(s, "status");
    s.SetViewport(3, 24);
    s.MoveCursor(24, 1);
    Print(s, "last row");
    s.NewLine();
    EXPECT_EQ(s.RowText(2).substr(9, 6), "status");
    EXPECT_EQ(s.RowText(23).substr(0, 8), "last row");
    EXPECT_EQ(s.CursorRow(), 24);
    EXPECT_EQ(s.Scrolls(), 1u);
}

TEST(Screen, ScrolledInRowTakesTheCurrentColours) {
    Screen s;
    s.SetViewport(3, 24);
    s.SetColors(4, 1);
    s.MoveCursor(24, 1);
    s.NewLine();
    EXPECT_EQ(s.At(24, 40), (Cell{' ', kRed, kBlue}));
}

// Column 80 leaves the cursor on its row; the wrap waits for the next character, so a line end
// there adds no blank row. Of the 81 y, 80 fill row 6 and the last opens row 7.
TEST(Screen, AFullRowAndItsLineEndTakeOneRow) {
    Screen s;
    s.MoveCursor(5, 1);
    Print(s, std::string(80, 'x'));
    EXPECT_EQ(s.CursorRow(), 5);
    s.NewLine();
    EXPECT_EQ(s.CursorRow(), 6);
    EXPECT_EQ(s.CursorCol(), 1);
    Print(s, std::string(81, 'y'));
    EXPECT_EQ(s.RowText(7)[0], 'y');
    EXPECT_EQ(s.CursorRow(), 7);
    EXPECT_EQ(s.CursorCol(), 2);
}

// Foreground 20 is 16 for blink plus 4 for red. Backgrounds wrap at eight: 15 becomes 7 and 14
// becomes 6.
TEST(Screen, ColoursKeepBlinkAndShowBackgroundModEight) {
    Screen s;
    s.SetColors(20, 15);
    Print(s, "a");
    EXPECT_EQ(s.At(1, 1), (Cell{'a', Blink(kRed), kWhite}));
    s.SetColors(0, 14);
    EXPECT_EQ(s.Background(), 6);
}

TEST(Screen, MovesOffTheScreenAreClamped) {
    Screen s;
    s.MoveCursor(30, 0);
    EXPECT_EQ(s.CursorRow(), 25);
    EXPECT_EQ(s.CursorCol(), 1);
}

}  // namespace
}  // namespace zyran
