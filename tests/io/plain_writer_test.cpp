#include "io/plain_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace zyran {
namespace {

// A screen written as the game writes it, and what the writer sent.
struct Plain {
    struct Kept : PlainWriter {
        explicit Kept(std::string& sent) : sent(sent) {}
        void Send(std::string_view bytes) override { sent += bytes; }
        std::string& sent;
    };
    std::string sent;
    Kept writer{sent};
    Screen screen;

    void At(int row, int col, const std::string& text) {
        screen.MoveCursor(row, col);
        for (char c : text) screen.Put(static_cast<uint8_t>(c));
    }
    std::string Present() {
        sent.clear();
        writer.Present(screen);
        return sent;
    }
};

TEST(PlainWriter, EachRowOnceTopFirstAndThePromptWaitsWithoutALineEnd) {
    Plain plain;
    plain.At(2, 10, "ZYRAN-47 by Tobin Marsk   ");
    plain.At(20, 20, "Last Play On: Never");
    plain.At(4, 1, "Call: ");
    // Blanks before the text stay, as the screen places it.
    EXPECT_EQ(plain.Present(), "         ZYRAN-47 by Tobin Marsk\n                   Last Play On: Never\nCall:");
    // A repaint, a redraw after a resize: nothing.
    EXPECT_EQ(plain.Present(), "");
    // What is typed goes out as it is typed, on the prompt's line.
    plain.At(4, 7, "5");
    EXPECT_EQ(plain.Present(), " 5");
    plain.At(4, 8, "55");
    EXPECT_EQ(plain.Present(), "55");
    // A Backspace sends nothing; the next character follows what is left.
    plain.screen.MoveCursor(4, 9);
    plain.screen.BlankSpan(4, 9, 9);
    EXPECT_EQ(plain.Present(), "");
    plain.At(4, 9, "x");
    EXPECT_EQ(plain.Present(), "x");
    // The next text ends the open line first.
    plain.At(6, 1, "duh.. its busy.");
    plain.screen.MoveCursor(7, 1);
    EXPECT_EQ(plain.Present(), "\nduh.. its busy.\n");
}

TEST(PlainWriter, ABlinkSendsNothingAndNoControlByteGoesOut) {
    Plain plain;
    plain.screen.SetColors(7 + 16, 0);
    plain.At(17, 32, "QuorByte Games");
    plain.At(18, 1, std::string("\x01\x1b\x07 \xdb\xb0", 6));
    plain.screen.MoveCursor(19, 1);
    std::string sent = plain.Present();
    EXPECT_EQ(sent.substr(0, 46), std::string(31, ' ') + "QuorByte Games\n");
    for (char c : sent) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    EXPECT_EQ(sent.find('\x1b'), std::string::npos);
    plain.screen.SetColors(7, 0);
    plain.At(17, 32, "QuorByte Games");  // the same text without its blink
    EXPECT_EQ(plain.Present(), "");
}

TEST(PlainWriter, AScrollingViewportSendsItsNewLinesOnly) {
    Plain plain;
    plain.screen.SetViewport(5, 24);
    for (const char* line : {"<Sue> hi", "<Bob> hey", "<Sue> anyone?"}) {
        plain.screen.MoveCursor(24, 1);
        plain.screen.NewLine();
        plain.At(24, 1, line);
    }
    plain.screen.MoveCursor(25, 1);
    EXPECT_EQ(plain.Present(), "<Sue> hi\n<Bob> hey\n<Sue> anyone?\n");
    plain.screen.MoveCursor(24, 1);
    plain.screen.NewLine();
    plain.At(24, 1, "<Bob> me");
    plain.screen.MoveCursor(25, 1);
    EXPECT_EQ(plain.Present(), "<Bob> me\n");
}

// A chat that clears its screen and draws it again a row up, for each new
// line, is read as the one new line.
TEST(PlainWriter, AScreenRedrawnOneRowUpSendsOnlyWhatIsNew) {
    Plain plain;
    const char* lines[] = {"<Sue> one", "<Bob> two", "<Sue> three", "<Bob> four"};
    for (int row = 0; row < 3; ++row) plain.At(10 + row, 1, lines[row]);
    plain.At(1, 1, "CompuChat");
    plain.screen.MoveCursor(25, 1);
    EXPECT_EQ(plain.Present(), "CompuChat\n<Sue> one\n<Bob> two\n<Sue> three\n");
    plain.screen.Blank(1, 25);
    plain.At(1, 1, "CompuChat");
    for (int row = 0; row < 3; ++row) plain.At(9 + row, 1, lines[row + 1]);
    plain.screen.MoveCursor(25, 1);
    EXPECT_EQ(plain.Present(), "<Bob> four\n");
}

// Art is named, never read out glyph by glyph; what is written after it is.
TEST(PlainWriter, AnArtScreenGivesItsOneLine) {
    Plain plain;
    plain.At(5, 1, "\xdb\xdb\xb0\xb0 ZYRAN \xb1\xb1");
    plain.At(6, 1, "\xdc\xdc\xdc");
    plain.writer.ArtShown(plain.screen, "[title art: ZYRAN-47 title]");
    plain.At(24, 1, "Enter Pirate's Cove access ID:");
    EXPECT_EQ(plain.Present(), "[title art: ZYRAN-47 title]\nEnter Pirate's Cove access ID:");
    EXPECT_EQ(plain.Present(), "");
}

TEST(PlainWriter, ANewScreenIsReadWhole) {
    Plain plain;
    plain.At(10, 10, "Do you want ANSI graphics?");
    EXPECT_EQ(plain.Present(), "         Do you want ANSI graphics?");
    plain.screen.Blank(1, 25);
    plain.At(8, 36, "ZYRAN-47");
    plain.At(9, 32, "Version 1.2 Beta");
    plain.screen.MoveCursor(25, 1);
    EXPECT_EQ(plain.Present(), "\n" + std::string(35, ' ') + "ZYRAN-47\n" + std::string(31, ' ') + "Version 1.2 Beta\n");
}

}  // namespace
}  // namespace zyran
