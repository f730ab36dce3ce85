#include "io/presenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "console/colors.h"
#include "io/ansi_surface.h"
#include "support/bbs_terminal.h"
#include "support/headless.h"
#include "support/screen_text.h"

namespace zyran {
namespace {

// A surface that writes down every hook call, as a front end would see it.
struct RecordingSurface : Surface {
    struct Run {
        int row, col;
        std::string text;
        std::vector<Cell> cells;
    };
    SurfaceSize size;
    bool blinks = false;
    int clears = 0;
    int flushes = 0;
    std::vector<Run> runs;
    struct Cursor {
        int row, col;
        bool visible;
    };
    std::vector<Cursor> cursors;

    SurfaceSize Size() override { return size; }
    void Clear() override { ++clears; }
    void DrawRun(int row, int col, std::span<const Cell> cells) override {
        Run run{row, col, "", {cells.begin(), cells.end()}};
        for (const Cell& c : cells) run.text += static_cast<char>(c.ch);
        runs.push_back(run);
    }
    void PlaceCursor(int row, int col, bool visible) override { cursors.push_back({row, col, visible}); }
    void Flush() override { ++flushes; }
    bool BlinksItself() const override { return blinks; }
    void Forget() {
        runs.clear();
        cursors.clear();
        flushes = 0;
    }
};

class PresenterTest : public ::testing::Test {
protected:
    void Write(int row, int col, const std::string& text, int fg = kWhite, int bg = kBlack) {
        testing::WriteText(screen, row, col, text, fg, bg);
    }

    Headless clock;  // its virtual clock only
    RecordingSurface surface;
    Presenter presenter{surface, clock};
    Screen screen;
};

TEST_F(PresenterTest, OnlyChangedCellsAreDrawnAsRunsWithTheirColours) {
    Write(3, 5, "Call: ", kRed);
    presenter.Present(screen);
    ASSERT_EQ(surface.clears, 1);
    ASSERT_EQ(surface.runs.size(), 1u);
    EXPECT_EQ(surface.runs[0].row, 2);
    EXPECT_EQ(surface.runs[0].col, 4);
    EXPECT_EQ(surface.runs[0].text, "Call: ");
    EXPECT_EQ(surface.runs[0].cells[0], (Cell{'C', kRed, kBlack}));

    // Two changes on one row with an unchanged stretch between: two runs.
    surface.Forget();
    Write(3, 5, "c");
    Write(3, 9, "L");
    Write(7, 1, "x", kYellow, kBlue);
    presenter.Present(screen);
    ASSERT_EQ(surface.runs.size(), 3u);
    EXPECT_EQ((std::pair{surface.runs[0].col, surface.runs[0].text}), (std::pair{4, std::string("c")}));
    EXPECT_EQ((std::pair{surface.runs[1].col, surface.runs[1].text}), (std::pair{8, std::string("L")}));
    EXPECT_EQ(surface.runs[2].row, 6);
    EXPECT_EQ(surface.runs[2].cells[0], (Cell{'x', kYellow, kBlue}));
    EXPECT_EQ(surface.flushes, 1);

    // A screen that did not change is not drawn again, nor flushed.
    surface.Forget();
    presenter.Present(screen);
    EXPECT_TRUE(surface.runs.empty());
    EXPECT_EQ(surface.flushes, 0);
    // Nor one changed back to what is shown.
    Write(7, 1, "x", kYellow, kBlue);
    presenter.Present(screen);
    EXPECT_TRUE(surface.runs.empty());
}

TEST_F(PresenterTest, TheCursorIsPlacedWhenShownAndMovedAndHiddenOnce) {
    presenter.Present(screen);
    surface.Forget();
    screen.MoveCursor(10, 20);
    screen.ShowCursor(true);
    presenter.Present(screen);
    ASSERT_EQ(surface.cursors.size(), 1u);
    EXPECT_EQ((std::tuple{surface.cursors[0].row, surface.cursors[0].col, surface.cursors[0].visible}),
              (std::tuple{9, 19, true}));
    surface.Forget();
    screen.ShowCursor(false);
    presenter.Present(screen);
    ASSERT_EQ(surface.cursors.size(), 1u);
    EXPECT_FALSE(surface.cursors[0].visible);
    // A hidden cursor moved alone is nothing to draw.
    surface.Forget();
    screen.MoveCursor(12, 1);
    presenter.Present(screen);
    EXPECT_TRUE(surface.cursors.empty());
}

TEST_F(PresenterTest, BlinkingTextShowsAndHidesEveryHalfSecond) {
    Write(5, 1, "Hi", Blink(kRed));
    // Shown for the first half of each second, hidden for the second.
    const struct {
        double at;
        const char* shown;
        double next;
    } kMoments[] = {
        {1000.2, "Hi", 1000.5},
        {1000.5, "  ", 1001.0},
        {1001.0, "Hi", 1001.5},
        {1001.7, "  ", 1002.0},
    };
    for (const auto& moment : kMoments) {
        surface.Forget();
        clock.WaitKey(moment.at);  // the virtual clock moves to the moment
        presenter.Present(screen);
        ASSERT_EQ(surface.runs.size(), 1u) << moment.at;
        EXPECT_EQ(surface.runs[0].text, moment.shown) << moment.at;
        // The cells reach this surface plain red: the presenter does the blink.
        EXPECT_EQ(surface.runs[0].cells[0].fg, kRed);
        EXPECT_DOUBLE_EQ(presenter.NextRedraw(), moment.next) << moment.at;
    }
    // Within a half, nothing changes and nothing is drawn.
    surface.Forget();
    clock.WaitKey(1001.8);
    presenter.Present(screen);
    EXPECT_TRUE(surface.runs.empty());
    // Without blinking text nothing asks for a redraw.
    Write(5, 1, "Hi");
    presenter.Present(screen);
    EXPECT_EQ(presenter.NextRedraw(), kForever);
}

TEST_F(PresenterTest, ASurfaceThatBlinksGetsTheBlinkBitAndNoSchedule) {
    surface.blinks = true;
    Write(5, 1, "Hi", Blink(kRed));
    presenter.Present(screen);
    ASSERT_EQ(surface.runs.size(), 1u);
    EXPECT_EQ(surface.runs[0].text, "Hi");
    EXPECT_EQ(surface.runs[0].cells[0].fg, Blink(kRed));
    EXPECT_EQ(presenter.NextRedraw(), kForever);
}

TEST_F(PresenterTest, ALargerSurfaceCentresTheScreenAndAResizeRedrawsAll) {
    surface.size = {30, 100};
    Write(1, 1, "A");
    presenter.Present(screen);
    ASSERT_EQ(surface.runs.size(), 1u);
    EXPECT_EQ((std::pair{surface.runs[0].row, surface.runs[0].col}), (std::pair{2, 10}));
    surface.Forget();
    surface.size = {25, 80};
    presenter.Invalidate();
    presenter.Refresh();
    EXPECT_EQ(surface.clears, 2);
    ASSERT_EQ(surface.runs.size(), 1u);
    EXPECT_EQ((std::pair{surface.runs[0].row, surface.runs[0].col}), (std::pair{0, 0}));
}

TEST_F(PresenterTest, ATooSmallSurfaceShowsANoticeAndNoGameUntilItGrows) {
    surface.size = {24, 80};
    Write(1, 1, "A");
    presenter.Present(screen);
    EXPECT_TRUE(presenter.TooSmall());
    ASSERT_EQ(surface.runs.size(), 2u);
    EXPECT_EQ(surface.runs[0].text, "ZYRAN-47 needs a terminal of 80x25; this one is 80x24.");
    EXPECT_EQ(surface.runs[1].text, "Please make the window larger.");
    // A narrow one gets the notice wrapped to its width, as far as it has
    // rows.
    surface.Forget();
    surface.size = {10, 20};
    presenter.Invalidate();
    presenter.Present(screen);
    std::vector<std::string> lines;
    for (const auto& run : surface.runs) lines.push_back(run.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"ZYRAN-47 needs a", "terminal of 80x25;", "this one is 20x10.",
                                               "Please make the", "window larger."}));
    surface.Forget();
    surface.size = {2, 9};
    presenter.Invalidate();
    presenter.Present(screen);
    ASSERT_EQ(surface.runs.size(), 2u);
    EXPECT_EQ(surface.runs[0].text, "ZYRAN-47");
    EXPECT_EQ(surface.runs[1].text, "needs a");
    surface.Forget();
    Write(2, 1, "B");
    presenter.Present(screen);
    EXPECT_TRUE(surface.runs.empty());
    surface.size = {25, 80};
    presenter.Invalidate();
    presenter.Present(screen);
    EXPECT_FALSE(presenter.TooSmall());
    ASSERT_EQ(surface.runs.size(), 2u);
    EXPECT_EQ(surface.runs[1].text, "B");
}

// A terminal with scroll regions, as a grid of what it shows: the chat
// that moves up a row is scrolled, and the screen still ends as the game's.
struct ScrollingTerminal : Surface {
    std::array<Cell, kScreenRows * kScreenCols> cells{};
    int scrolls = 0;
    size_t cellsDrawn = 0;
    void Clear() override { cells.fill(Cell{}); }
    void DrawRun(int row, int col, std::span<const Cell> run) override {
        for (const Cell& cell : run) cells[row * kScreenCols + col++] = cell;
        cellsDrawn += run.size();
    }
    void PlaceCursor(int, int, bool) override {}
    void Flush() override {}
    bool ScrollsRegions() const override { return true; }
    void ScrollUp(int top, int bottom, int lines) override {
        ++scrolls;
        std::copy(cells.begin() + (top + lines) * kScreenCols, cells.begin() + (bottom + 1) * kScreenCols,
                  cells.begin() + top * kScreenCols);
        std::fill(cells.begin() + (bottom + 1 - lines) * kScreenCols, cells.begin() + (bottom + 1) * kScreenCols,
                  Cell{' ', 7, 0});
    }
};

TEST(PresenterScroll, AChatThatMovesUpARowIsScrolledAndEndsAsTheScreen) {
    Headless clock;
    ScrollingTerminal terminal;
    Presenter presenter(terminal, clock);
    Screen screen;
    testing::WriteText(screen, 1, 1, "CompuChat", kWhite, kBlue);
    std::vector<std::string> lines;
    for (int n = 0; n < 30; ++n) {
        lines.push_back("<user" + std::to_string(n) + "> says line " + std::to_string(n) + " of the chat");
        // Now and then two lines come in one frame (a warning and its
        // second line): the rows move up two.
        if (n % 5 == 4) lines.push_back("** and a second line " + std::to_string(n));
        // Cleared and drawn again, the newest line at the bottom.
        screen.Blank(3, 24);
        int first = std::max(0, static_cast<int>(lines.size()) - 22);
        for (int i = first; i < static_cast<int>(lines.size()); ++i)
            testing::WriteText(screen, 3 + i - first, 1, lines[i], kWhite, kBlack);
        terminal.cellsDrawn = 0;
        presenter.Present(screen);
        for (int row = 1; row <= kScreenRows; ++row)
            for (int col = 1; col <= kScreenCols; ++col)
                ASSERT_EQ(terminal.cells[(row - 1) * kScreenCols + col - 1], screen.At(row, col)) << n << " " << row;
        // Once the chat fills its rows, each new line is a scroll and the
        // line itself.
        if (lines.size() > 23) {
            EXPECT_LE(terminal.cellsDrawn, 160u) << n;
        }
    }
    // One scroll a frame once the rows are full (from the 20th frame).
    EXPECT_EQ(terminal.scrolls, 11);
}

// On the line: the scroll is a region, a line feed and the region reset.
TEST(PresenterScroll, TheAnsiSurfaceScrollsWithARegionAndALineFeed) {
    struct Line : AnsiSurface {
        Line() : AnsiSurface(AnsiForm{.scrollsRegions = true}) {}
        void Send(std::string_view bytes) override { sent += bytes; }
        std::string sent;
    } line;
    line.ScrollUp(2, 23, 1);
    line.Flush();
    EXPECT_EQ(line.sent, "\x1b[0;37;40m\x1b[3;24r\x1b[24H\n\x1b[r");
    // On black already, two rows: no colour, two line feeds.
    line.sent.clear();
    line.ScrollUp(2, 23, 2);
    line.Flush();
    EXPECT_EQ(line.sent, "\x1b[3;24r\x1b[24H\n\n\x1b[r");
}

// On a caller's line: an ANSI-BBS terminal that pays for every byte.
struct BoardLine : TrialAnsiSurface {
    explicit BoardLine(bool cterm, bool repeats = false)
        : TrialAnsiSurface(AnsiForm{.brightCodes = false, .terminalBlinks = true, .erasesWithBackground = true}) {
        SetKnowsCTermCodes(cterm);
        SetRepeats(repeats);
        // The door turns wrapping off before its first frame.
        terminal.Feed("\x1b[?7l");
    }
    void Send(std::string_view bytes) override {
        sent += bytes.size();
        frame = bytes;
        terminal.Feed(bytes);
    }
    void AppendGlyph(std::string& out, uint8_t cp437) override { out += static_cast<char>(cp437); }
    testing::BbsTerminal terminal;
    size_t sent = 0;
    std::string frame;
};

// Title art whose colours alternate cell by cell, in a border, over a box
// of other colours: what a board's art is like.
void DrawArt(Screen& screen) {
    screen.SetColors(kWhite, kBlue);
    screen.Blank(1, 25);
    testing::WriteText(screen, 1, 1, "\xc9" + std::string(78, '\xcd') + "\xbb", kLightCyan, kBlue);
    for (int row = 2; row <= 24; ++row) {
        testing::WriteText(screen, row, 1, "\xba", kLightCyan, kBlue);
        testing::WriteText(screen, row, 80, "\xba", kLightCyan, kBlue);
    }
    testing::WriteText(screen, 25, 1, "\xc8" + std::string(78, '\xcd') + "\xbc", kLightCyan, kBlue);
    for (int row = 4; row <= 8; ++row)
        for (int col = 16; col <= 64; ++col) {
            int pattern = (row * 7 + col * 3) % 5;
            if (pattern == 0) continue;
            bool solid = pattern % 2 == 0;
            testing::WriteText(screen, row, col, solid ? "\xdb" : "\xb0", solid ? kYellow : kBlack, kBlue);
        }
    testing::WriteText(screen, 10, 19, "T H E   H A C K I N G   S I M U L A T I O N", kWhite, kBlue);
    testing::WriteText(screen, 14, 24, "\xda" + std::string(32, '\xc4') + "\xbf", kWhite, kBlack);
    testing::WriteText(screen, 15, 24, "\xb3 ATDT 555-0147                  \xb3", kWhite, kBlack);
    testing::WriteText(screen, 15, 26, "ATDT 555-0147", kGreen, kBlack);
    testing::WriteText(screen, 16, 24, "\xc0" + std::string(32, '\xc4') + "\xd9", kWhite, kBlack);
    testing::WriteText(screen, 20, 32, "- press any key -", Blink(kWhite), kBlue);
}

// Each way of drawing a frame, tried on a terminal model, leaves exactly
// the game's screen there: art, then a long run of small changes in many
// colours (text, blanks on other backgrounds, blinking words), with and
// without CTerm's codes and REP.
TEST(PresenterOnALine, EveryFrameLeavesTheScreenOnTheCallersTerminal) {
    for (auto [cterm, repeats] : {std::pair{false, false}, {true, false}, {true, true}}) {
        Headless clock;
        BoardLine line(cterm, repeats);
        Presenter presenter(line, clock);
        presenter.DrawShortest(line);
        Screen screen;
        DrawArt(screen);
        presenter.Present(screen);
        std::string why;
        ASSERT_TRUE(line.terminal.Shows(screen, &why)) << cterm << repeats << " the art: " << why << ::testing::PrintToString(line.frame.substr(0, 300));
        std::mt19937 random(47);
        auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
        for (int frame = 0; frame < 300; ++frame) {
            for (int edit = pick(1, 6); edit > 0; --edit) {
                int row = pick(1, 25), col = pick(1, 80);
                std::string text(static_cast<size_t>(std::min(pick(1, 10), 81 - col)), ' ');
                for (char& c : text) c = pick(0, 3) == 0 ? ' ' : static_cast<char>(pick(0, 1) ? pick('A', 'z') : 0xB0 + pick(0, 3));
                int fg = pick(0, 15) + (pick(0, 9) == 0 ? kBlinkBit : 0);
                testing::WriteText(screen, row, col, text, fg, pick(0, 7));
            }
            if (frame % 50 == 49) DrawArt(screen);
            // The cursor where the typing goes on, now and then at a row's end.
            screen.MoveCursor(pick(1, 25), pick(0, 1) ? 80 : pick(1, 80));
            screen.ShowCursor(frame % 3 != 0);
            presenter.Present(screen);
            ASSERT_TRUE(line.terminal.Shows(screen, &why)) << cterm << repeats << " frame " << frame << ": " << why;
            if (screen.CursorShown()) {
                ASSERT_EQ(std::pair(line.terminal.row + 1, line.terminal.col + 1),
                          std::pair(screen.CursorRow(), screen.CursorCol()))
                    << cterm << repeats << " frame " << frame;
            }
        }
    }
}

// Art drawn a colour at a time costs far less than row by row, text no
// more; and REP sends a border as a few bytes.
TEST(PresenterOnALine, ArtGoesAColourAtATimeAndARunOfOneGlyphAsRep) {
    auto bytes = [](bool shortest, bool repeats, auto draw) {
        Headless clock;
        BoardLine line(true, repeats);
        Presenter presenter(line, clock);
        if (shortest) presenter.DrawShortest(line);
        Screen screen;
        draw(screen);
        presenter.Present(screen);
        EXPECT_TRUE(line.terminal.Shows(screen));
        return line.sent;
    };
    size_t byRows = bytes(false, false, DrawArt);
    size_t best = bytes(true, false, DrawArt);
    EXPECT_LT(best * 10, byRows * 8) << best << " against " << byRows << " row by row";
    auto text = [](Screen& screen) {
        testing::WriteText(screen, 2, 10, "ZYRAN-47 ", kYellow);
        testing::WriteText(screen, 2, 19, "by ", kWhite);
        testing::WriteText(screen, 2, 22, "Tobin Marsk ", kRed);
        testing::WriteText(screen, 23, 34, "Press Any Key", kBlack, kCyan);
    };
    EXPECT_LE(bytes(true, false, text), bytes(false, false, text));
    // The two borders' 156 bars go as 4 glyphs and 4 REPs.
    size_t repeated = bytes(true, true, DrawArt);
    EXPECT_LE(repeated + 140, best) << repeated << " against " << best;
}

// A presenter drawing for a CTerm caller's line.
struct CallerLine {
    CallerLine() { presenter.DrawShortest(line); }
    Headless clock;
    BoardLine line{true};
    Presenter presenter{line, clock};
};

// What a frame erases or scrolls and draws nothing after reaches the
// caller with that frame, not with the next one.
TEST(PresenterOnALine, AFrameThatOnlyErasesOrScrollsIsSentAtOnce) {
    CallerLine caller;
    BoardLine& line = caller.line;
    Presenter& presenter = caller.presenter;
    Screen screen;
    screen.SetColors(kWhite, kBlue);
    screen.Blank(1, 25);
    auto text = [](int row) { return "Row " + std::to_string(row) + std::string(60, static_cast<char>('A' + row)); };
    for (int row = 1; row <= 25; ++row) testing::WriteText(screen, row, 1, text(row), kYellow, kBlue);
    screen.ShowCursor(false);
    presenter.Present(screen);
    ASSERT_TRUE(line.terminal.Shows(screen));
    // Every row up six, the six at the bottom left blank on black.
    for (int row = 1; row <= 25; ++row) {
        screen.SetColors(kWhite, kBlack);
        screen.BlankSpan(row, 1, 80);
        if (row <= 19) {
            screen.SetColors(kWhite, kBlue);
            screen.BlankSpan(row, 1, 80);
            testing::WriteText(screen, row, 1, text(row + 6), kYellow, kBlue);
        }
    }
    presenter.Present(screen);
    EXPECT_TRUE(line.terminal.Shows(screen));
    EXPECT_NE(line.frame.find("r\x1b["), std::string::npos) << "scrolled";
    screen.SetColors(kWhite, kBlack);
    screen.Blank(1, 25);
    presenter.Present(screen);
    EXPECT_TRUE(line.terminal.Shows(screen));
}

// A screen that empties but for a line costs no more than erasing it and
// drawing anew, though rows of it could scroll (blanks onto text); and a
// typed blank is sent as a blank, not as a move over it.
TEST(PresenterOnALine, AFrameCostsNoMoreThanTheScreenDrawnAnew) {
    auto messages = [](Screen& screen) {
        screen.SetColors(kRed, kBlack);
        screen.Blank(1, 25);
        for (int row = 3; row <= 12; ++row) testing::WriteText(screen, row, 2, "Message " + std::to_string(row), kYellow);
        testing::WriteText(screen, 21, 2, "-) Click (-", kRed);
        testing::WriteText(screen, 23, 34, "Press Any Key", kBlack, kCyan);
    };
    auto call = [](Screen& screen) {
        screen.SetColors(kRed, kBlack);
        screen.Blank(1, 25);
        testing::WriteText(screen, 4, 1, "Call:", kRed);
        screen.MoveCursor(4, 8);
        screen.ShowCursor(true);
    };
    CallerLine caller;
    BoardLine& line = caller.line;
    Presenter& presenter = caller.presenter;
    Screen screen;
    messages(screen);
    presenter.Present(screen);
    call(screen);
    presenter.Present(screen);
    EXPECT_TRUE(line.terminal.Shows(screen));
    std::string changed = line.frame;

    CallerLine fresh;
    fresh.presenter.Present(screen);
    EXPECT_LE(changed.size(), fresh.line.frame.size()) << ::testing::PrintToString(changed) << " against "
                                                       << ::testing::PrintToString(fresh.line.frame);

    testing::WriteText(screen, 4, 8, "Opus", kRed);
    screen.MoveCursor(4, 12);
    presenter.Present(screen);
    for (std::string_view typed : {" ", "i", "s", " "}) {
        screen.MoveCursor(4, screen.CursorCol() + 1);
        if (typed != " ") testing::WriteText(screen, 4, screen.CursorCol() - 1, typed, kRed);
        presenter.Present(screen);
        EXPECT_EQ(line.frame, typed);
        ASSERT_TRUE(line.terminal.Shows(screen));
        EXPECT_EQ(std::pair(line.terminal.row + 1, line.terminal.col + 1), std::pair(4, screen.CursorCol()));
    }
}

// The game erases a message in another colour and waits at Call: in red:
// the erase sets red, so the first key typed is the key alone.
TEST(PresenterOnALine, TheFirstKeyAfterAnErasedMessageIsOneByte) {
    CallerLine caller;
    BoardLine& line = caller.line;
    Presenter& presenter = caller.presenter;
    Screen screen;
    screen.SetColors(kRed, kBlack);
    screen.Blank(1, 25);
    testing::WriteText(screen, 4, 1, "Call: 446-4001", kRed);
    testing::WriteText(screen, 6, 1, "duh.. its busy.", kWhite);
    testing::WriteText(screen, 23, 34, "Press Any Key", kBlack, kCyan);
    screen.ShowCursor(false);
    presenter.Present(screen);
    screen.SetColors(kRed, kBlack);
    screen.Blank(3, 24);
    testing::WriteText(screen, 4, 1, "Call: ", kRed);
    screen.MoveCursor(4, 8);
    screen.ShowCursor(true);
    presenter.Present(screen);
    ASSERT_TRUE(line.terminal.Shows(screen));
    testing::WriteText(screen, 4, 8, "6", kRed);
    presenter.Present(screen);
    EXPECT_EQ(line.frame, "6");
    EXPECT_TRUE(line.terminal.Shows(screen));
}

// A line that starts a blank or two in goes over the blanks from the row's
// start, a byte each, where the move to it would cost more: a board's menu
// is CR LF, the blanks and the text, with no CSI C.
TEST(PresenterOnALine, ARunGoesOverTheBlanksBeforeItWhereTheyCostLessThanAMove) {
    CallerLine caller;
    Screen screen;
    screen.SetColors(kGreen, kBlack);
    screen.Blank(1, 25);
    testing::WriteText(screen, 10, 1, "There are 8 messages.", kGreen);
    testing::WriteText(screen, 11, 2, "L>og Out", kGreen);
    testing::WriteText(screen, 12, 2, "#>Message Number", kGreen);
    testing::WriteText(screen, 13, 3, "R>ead", kGreen);
    screen.ShowCursor(false);
    caller.presenter.Present(screen);
    EXPECT_TRUE(caller.line.terminal.Shows(screen));
    EXPECT_NE(caller.line.frame.find("messages.\r\n L>og Out\r\n #>Message Number\r\n  R>ead"), std::string::npos)
        << ::testing::PrintToString(caller.line.frame);
    // Not over a glyph shown in other colours, nor over a blank on another
    // background.
    CallerLine other;
    screen.SetColors(kGreen, kBlack);
    screen.Blank(1, 25);
    testing::WriteText(screen, 11, 1, "x", kRed);
    testing::WriteText(screen, 12, 1, " ", kGreen, kBlue);
    other.presenter.Present(screen);
    testing::WriteText(screen, 1, 1, "Top", kGreen);
    other.presenter.Present(screen);
    testing::WriteText(screen, 10, 1, "There are 8 messages.", kGreen);
    testing::WriteText(screen, 11, 2, "L>og Out", kGreen);
    testing::WriteText(screen, 12, 2, "#>Message Number", kGreen);
    other.presenter.Present(screen);
    EXPECT_TRUE(other.line.terminal.Shows(screen)) << ::testing::PrintToString(other.line.frame);
}

}  // namespace
}  // namespace zyran
