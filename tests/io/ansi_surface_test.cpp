#include "io/ansi_surface.h"

#include <gtest/gtest.h>

#include <string>

#include "console/colors.h"
#include "io/presenter.h"
#include "support/headless.h"
#include "support/screen_text.h"

namespace zyran {
namespace {

struct Captured : TrialAnsiSurface {
    using TrialAnsiSurface::TrialAnsiSurface;
    void Send(std::string_view bytes) override {
        sent += bytes;
        ++frames;
    }
    std::string sent;
    int frames = 0;
};

class AnsiSurfaceTest : public ::testing::Test {
protected:
    void Write(int row, int col, const std::string& text, int fg = kWhite, int bg = kBlack) {
        testing::WriteText(screen, row, col, text, fg, bg);
    }
    std::string Frame() {
        surface.sent.clear();
        presenter.Present(screen);
        return surface.sent;
    }

    Headless clock;
    Captured surface{AnsiForm{}};
    Presenter presenter{surface, clock};
    Screen screen;
};

// A first frame of nothing but blanks still clears what the terminal
// showed before, at once.
TEST_F(AnsiSurfaceTest, TheFirstFrameClearsTheTerminalEvenWithNothingToDraw) {
    EXPECT_EQ(Frame(), "\x1b[0m\x1b[2J\x1b[?25l");
    presenter.Invalidate();
    EXPECT_EQ(Frame(), "\x1b[0m\x1b[2J");
}

TEST_F(AnsiSurfaceTest, FramesMoveOnlyWhereARunDoesNotGoOnAndColourOnlyWhereItChanges) {
    Write(1, 1, "Hi", kRed);
    Write(1, 5, "yo", kRed);
    Write(1, 20, "far", kRed);
    Write(2, 1, "Z", kYellow, kBlue);
    // Two blanks between runs are cheaper sent than skipped; fifteen are not.
    // Colours change by what changed.
    EXPECT_EQ(Frame(),
              "\x1b[0m\x1b[2J"
              "\x1b[H\x1b[0;31;40mHi  yo"
              "\x1b[13Cfar"
              "\r\n\x1b[93;44mZ"
              "\x1b[?25l");
    // A blank that differs only in its unseen foreground is not sent.
    screen.SetColors(kGreen, kBlack);
    screen.Blank(10, 10);
    EXPECT_EQ(Frame(), "");
    // A typed key: one byte where the cursor stands, nothing else.
    screen.MoveCursor(3, 7);
    screen.ShowCursor(true);
    EXPECT_EQ(Frame(), "\x1b[3;7H\x1b[?25h");
    screen.SetColors(kYellow, kBlue);
    screen.Put('a');
    EXPECT_EQ(Frame(), "a");
    // Past column 80 the terminal waits to wrap: the next cell gets a move.
    Write(4, 80, "e", kYellow, kBlue);
    Write(5, 1, "f", kYellow, kBlue);
    screen.ShowCursor(false);
    EXPECT_EQ(Frame(), "\x1b[4;80He\x1b[5Hf\x1b[?25l");
}

// Each move by its shortest form: from a place the surface knows, a step
// along the row or the column or CR LF to the next row's start; else the
// absolute move with a first column left out (never a row: qodem takes
// "CSI ;10H" for no move at all).
TEST(AnsiShortestForms, EachMoveIsItsShortestForm) {
    const struct {
        // Where a cell was drawn last; -1: none since a clear, which homes a
        // CTerm's cursor and leaves others' unknown.
        int fromRow, fromCol;
        int row, col;          // where the next cell goes (0-based)
        const char* bytes;
        // What the same move is on a CTerm (bare LF and BS, and the cursor
        // kept in the last column); null: the same.
        const char* cterm = nullptr;
    } kMoves[] = {
        {-1, -1, 0, 0, "\x1b[H", ""},
        {-1, -1, 4, 0, "\x1b[5H"},
        {-1, -1, 0, 9, "\x1b[1;10H", "\x1b[9C"},
        {-1, -1, 4, 9, "\x1b[5;10H"},
        {2, 4, 2, 5, ""},  // the next cell: no move at all
        {2, 4, 2, 6, "\x1b[C"},
        {2, 4, 2, 20, "\x1b[15C"},
        {2, 4, 2, 1, "\x1b[4D"},
        {2, 4, 2, 3, "\x1b[2D", "\b\b"},
        {2, 4, 3, 0, "\r\n"},
        {2, 4, 3, 2, "\x1b[4;3H", "\n\x1b[3D"},  // as short as CR LF and a step: the absolute one
        {2, 4, 3, 5, "\x1b[B", "\n"},
        {2, 4, 3, 4, "\x1b[4;5H", "\n\b"},
        {2, 4, 4, 0, "\x1b[5H", "\r\n\n"},
        {2, 4, 4, 9, "\x1b[5;10H", "\n\n\x1b[4C"},
        {2, 4, 10, 5, "\x1b[8B"},
        {2, 4, 0, 5, "\x1b[2A"},
        {2, 4, 0, 9, "\x1b[1;10H"},  // as short as two steps: the absolute one
        {2, 4, 12, 40, "\x1b[13;41H"},
        // Past the last column the terminal waits to wrap; a CTerm with
        // wrapping off keeps the cursor there.
        {0, 79, 1, 0, "\x1b[2H", "\r\n"},
        {0, 79, 1, 79, "\x1b[2;80H", "\n"},
    };
    const Cell kCell{'a', kWhite, kBlack};
    for (bool cterm : {false, true})
    for (const auto& move : kMoves) {
        Captured line{AnsiForm{}};
        line.SetKnowsCTermCodes(cterm);
        line.Clear();
        if (move.fromRow >= 0) line.DrawRun(move.fromRow, move.fromCol, std::span(&kCell, 1));
        line.Flush();
        line.sent.clear();
        line.DrawRun(move.row, move.col, std::span(&kCell, 1));
        line.Flush();
        std::string colour = move.fromRow < 0 ? "\x1b[0;37;40m" : "";
        const char* bytes = cterm && move.cterm ? move.cterm : move.bytes;
        EXPECT_EQ(line.sent, (move.fromRow < 0 ? std::string(bytes) + colour : bytes) + "a")
            << move.fromRow << "," << move.fromCol << " to " << move.row << "," << move.col << (cterm ? " on a CTerm" : "");
    }
}

// Each change of colour by what changed: on a terminal that knows SGR 22
// and 25, bold and blink go off alone; elsewhere only a reset takes them
// off, and the colours follow it.
TEST(AnsiShortestForms, EachColourChangeIsItsShortestForm) {
    const struct {
        Cell from, to;
        const char* withOffCodes;
        const char* withoutThem;
    } kChanges[] = {
        {{'a', kBrightWhite, kBlack}, {'b', kWhite, kBlack}, "\x1b[22m", "\x1b[0;37;40m"},
        {{'a', static_cast<uint8_t>(Blink(kRed)), kBlack}, {'b', kRed, kBlack}, "\x1b[25m", "\x1b[0;31;40m"},
        {{'a', kYellow, kBlue}, {'b', kRed, kBlue}, "\x1b[22;31m", "\x1b[0;31;44m"},
        {{'a', static_cast<uint8_t>(Blink(kYellow)), kBlack}, {'b', kRed, kBlack}, "\x1b[22;25;31m",
         "\x1b[0;31;40m"},
        {{'a', kRed, kBlack}, {'b', kLightRed, kBlack}, "\x1b[1m", "\x1b[1m"},
        {{'a', kRed, kBlack}, {'b', static_cast<uint8_t>(Blink(kRed)), kBlack}, "\x1b[5m", "\x1b[5m"},
        {{'a', kRed, kBlack}, {'b', kGreen, kBlack}, "\x1b[32m", "\x1b[32m"},
        {{'a', kRed, kBlack}, {'b', kRed, kBlue}, "\x1b[44m", "\x1b[44m"},
    };
    for (bool offCodes : {true, false}) {
        for (const auto& change : kChanges) {
            Captured line{AnsiForm{.brightCodes = false, .terminalBlinks = true, .offCodes = offCodes}};
            line.Clear();
            line.DrawRun(0, 0, std::span(&change.from, 1));
            line.Flush();
            line.sent.clear();
            line.DrawRun(0, 1, std::span(&change.to, 1));
            line.Flush();
            EXPECT_EQ(line.sent, std::string(offCodes ? change.withOffCodes : change.withoutThem) + "b")
                << offCodes << " " << int(change.from.fg) << " to " << int(change.to.fg);
        }
    }
}

TEST_F(AnsiSurfaceTest, GlyphsAreUtf8AndThePaletteIsSentBeforeTheFirstFrame) {
    Captured page{AnsiForm{.brightCodes = true, .terminalBlinks = false, .sendPalette = true}};
    Presenter shown(page, clock);
    screen.SetColors(kBrown, kBlack);
    screen.MoveCursor(1, 1);
    screen.Put(0xDB);  // full block
    screen.Put(0x01);  // the smiling face, not a control byte
    shown.Present(screen);
    // The PC's brown as ANSI colour 3, its blue as 4, bright white as 15.
    EXPECT_EQ(page.sent.rfind("\x1b]4;0;#000000;4;#0000aa;2;#00aa00;6;#00aaaa;1;#aa0000;5;#aa00aa;3;#aa5500;", 0), 0u)
        << page.sent;
    EXPECT_NE(page.sent.find(";15;#ffffff\x07"), std::string::npos);
    EXPECT_NE(page.sent.find("\x1b[0;33;40m\u2588\u263a"), std::string::npos);
    // Only once.
    page.sent.clear();
    shown.Invalidate();
    shown.Present(screen);
    EXPECT_EQ(page.sent.find("\x1b]4"), std::string::npos);
}

TEST_F(AnsiSurfaceTest, TheBoardFormUsesBoldForBrightAndLetsTheTerminalBlink) {
    Captured line{AnsiForm{.brightCodes = false, .terminalBlinks = true, .sendPalette = false}};
    Presenter shown(line, clock);
    Write(1, 1, "A", kLightGreen, kBlue);
    Write(1, 2, "B", Blink(kRed), kBlack);
    Write(1, 3, "C", kBrightWhite, kBlack);
    shown.Present(screen);
    EXPECT_NE(line.sent.find("\x1b[0;1;32;44mA\x1b[0;5;31;40mB\x1b[0;1;37;40mC"), std::string::npos) << line.sent;
    EXPECT_EQ(shown.NextRedraw(), kForever);
}

// A caller's line erases with the background: a screen of one colour is a
// colour code and CSI 2J, a row's tail of blanks CSI K; what erasing would
// make to draw again is weighed against what it spares.
TEST_F(AnsiSurfaceTest, ALineThatErasesWithTheBackgroundErasesRatherThanWritesBlanks) {
    Captured line{AnsiForm{.brightCodes = false, .terminalBlinks = true, .sendPalette = false,
                           .erasesWithBackground = true}};
    Presenter shown(line, clock);
    shown.DrawShortest(line);
    screen.SetColors(kRed, kBrightWhite);
    screen.Blank(1, 25);
    Write(10, 10, "Ask", kRed, kBrightWhite);
    shown.Present(screen);
    // The first frame's erase on its own background stands for the clear.
    EXPECT_EQ(line.sent, "\x1b[0;31;47m\x1b[2J\x1b[10;10HAsk\x1b[?25l");
    // A row's tail on another background.
    line.sent.clear();
    screen.SetColors(kWhite, kBlue);
    screen.BlankSpan(5, 41, 80);
    Write(5, 40, "x", kWhite, kBlue);
    shown.Present(screen);
    EXPECT_EQ(line.sent, "\x1b[5;40H\x1b[37;44mx\x1b[K");
    // A few blanks are cheaper written.
    line.sent.clear();
    screen.SetColors(kWhite, kBlack);
    screen.BlankSpan(6, 78, 80);
    shown.Present(screen);
    EXPECT_EQ(line.sent, "\x1b[6;78H\x1b[40m   ");
    // Text over most of the screen: erasing would cost it all again.
    line.sent.clear();
    for (int row = 1; row <= 24; ++row) Write(row, 1, std::string(80, '#'), kRed, kBrightWhite);
    shown.Present(screen);
    line.sent.clear();
    for (int row = 1; row <= 12; ++row) Write(row, 1, std::string(80, ' '), kRed, kBlack);
    shown.Present(screen);
    EXPECT_EQ(line.sent.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(line.sent.find("\x1b[K"), std::string::npos);
}

// An erase of the whole screen shows no foreground: it goes in the first
// glyph's colours, which then need no code of their own; and on a CTerm,
// which homes the cursor with it, the top left needs no move.
TEST_F(AnsiSurfaceTest, AScreenErasedGoesInTheFirstGlyphsColours) {
    for (bool cterm : {false, true}) {
        Captured line{AnsiForm{.brightCodes = false, .terminalBlinks = true, .sendPalette = false,
                               .erasesWithBackground = true}};
        line.SetKnowsCTermCodes(cterm);
        Presenter shown(line, clock);
        shown.DrawShortest(line);
        screen.SetColors(kWhite, kBlue);
        screen.Blank(1, 25);
        Write(1, 1, "Top", kYellow, kBlue);
        Write(2, 1, "Next", kWhite, kBlue);
        shown.Present(screen);
        EXPECT_EQ(line.sent, std::string("\x1b[0;1;33;44m\x1b[2J") + (cterm ? "" : "\x1b[H") + "Top\r\n" +
                                 (cterm ? "\x1b[22;37m" : "\x1b[0;37;44m") + "Next\x1b[?25l")
            << (cterm ? "on a CTerm" : "on another terminal");
    }
}

}  // namespace
}  // namespace zyran
