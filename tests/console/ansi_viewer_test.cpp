#include "console/ansi_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "console/colors.h"
#include "console/console.h"
#include "console/screen.h"
#include "frontend/shared/posix_storage.h"
#include "support/headless.h"
#include "support/headless_game.h"

namespace zyran {
namespace {

std::string Row(const Screen& s, int row) {
    std::string text = s.RowText(row);
    return text.erase(text.find_last_not_of(' ') + 1);
}

TEST(AnsiViewer, CursorMovesSaveAndRestore) {
    Screen s;
    RenderAnsi(s, "\x1b[3;5Hab\x1b[s\x1b[2B\x1b[3Dc\x1b[u\x1b[Ad\x1b[10;999Hz\x1b[99;1Hq");
    EXPECT_EQ(Row(s, 3), "    ab");
    EXPECT_EQ(Row(s, 5), "   c");
    EXPECT_EQ(Row(s, 2), "      d");
    EXPECT_EQ(s.At(10, 80).ch, 'z');
    // A row past the screen makes the whole move void: q follows z, which
    // wrapped to the next row.
    EXPECT_EQ(s.At(11, 1).ch, 'q');
}

TEST(AnsiViewer, ZeroOrMissingParametersMeanTheDefault) {
    Screen s;
    RenderAnsi(s, "\x1b[5;5H\x1b[0Cx\x1b[Cy\x1b[;3Hz\x1b[Hw");
    EXPECT_EQ(Row(s, 5), "     x y");
    EXPECT_EQ(Row(s, 1), "w z");
}

TEST(AnsiViewer, ColoursWorkOnThePcAttribute) {
    Screen s;
    RenderAnsi(s, "\x1b[31ma\x1b[1;44mb\x1b[5mc\x1b[0md\x1b[7me\x1b[0;1;7mf\x1b[0;8mg\x1b[38;5;200mh");
    EXPECT_EQ(s.At(1, 1), (Cell{'a', kRed, kBlack}));
    EXPECT_EQ(s.At(1, 2), (Cell{'b', kLightRed, kBlue}));
    EXPECT_EQ(s.At(1, 3), (Cell{'c', Blink(kLightRed), kBlue}));
    EXPECT_EQ(s.At(1, 4), (Cell{'d', kWhite, kBlack}));
    EXPECT_EQ(s.At(1, 5), (Cell{'e', kBlack, kWhite}));
    EXPECT_EQ(s.At(1, 6), (Cell{'f', kDarkGrey, kWhite}));
    EXPECT_EQ(s.At(1, 7), (Cell{'g', kBlack, kBlack}));
    // Of a 256-colour sequence only the 5 means something to ANSI.SYS: blink.
    EXPECT_EQ(s.At(1, 8), (Cell{'h', Blink(kBlack), kBlack}));
}

TEST(AnsiViewer, EraseUsesTheArtsColour) {
    Screen s;
    RenderAnsi(s, "junk\x1b[44m\x1b[2Jab\x1b[3;2Hxyz\x1b[3;3H\x1b[K");
    EXPECT_EQ(Row(s, 1), "ab");
    EXPECT_EQ(s.At(20, 20).bg, 1);
    EXPECT_EQ(Row(s, 3), " x");
    EXPECT_EQ(s.At(3, 80).bg, 1);
}

TEST(AnsiViewer, ControlCodesAreGlyphsExceptTheFewDosActedOn) {
    Screen s;
    int bells = 0;
    RenderAnsi(s, std::string("\x01\x03\x16\x7f\xdb\tT\x07x\bY\rZ\nW", 15), [&] { ++bells; });
    EXPECT_EQ(s.At(1, 1).ch, 'Z');
    EXPECT_EQ(s.At(1, 2).ch, 0x03);
    EXPECT_EQ(s.At(1, 3).ch, 0x16);
    EXPECT_EQ(s.At(1, 4).ch, 0x7f);
    EXPECT_EQ(s.At(1, 5).ch, 0xdb);
    EXPECT_EQ(s.At(1, 9).ch, 'T');
    EXPECT_EQ(s.At(1, 10).ch, 'Y');
    EXPECT_EQ(Row(s, 2), "W");
    EXPECT_EQ(bells, 1);
}

TEST(AnsiViewer, WrapsAtColumnEightyAndScrollsTheWholeScreen) {
    Screen s;
    s.SetViewport(3, 24);
    s.MoveCursor(2, 10);
    s.Put('S');
    s.MoveCursor(24, 1);
    std::string art = "\x1b[1;1Htop" + std::string("\x1b[25;1H") + std::string(80, 'x') + "y";
    RenderAnsi(s, art);
    // Writing column 80 of row 25 moved everything up at once.
    EXPECT_EQ(Row(s, 24), std::string(80, 'x'));
    EXPECT_EQ(Row(s, 25), "y");
    EXPECT_EQ(Row(s, 1), "         S");
    EXPECT_EQ(s.ViewTop(), 3);
    EXPECT_EQ(s.ViewBottom(), 24);
    EXPECT_EQ(s.CursorRow(), 24);
}

TEST(AnsiViewer, GameColoursAreAsBeforeTheArt) {
    Screen s;
    s.SetColors(4, 7);
    RenderAnsi(s, "\x1b[1;32;41mart");
    EXPECT_EQ(s.Foreground(), 4);
    EXPECT_EQ(s.Background(), 7);
}

TEST(AnsiViewer, StopsAtEndOfFileMarkOrBeforeSauce) {
    std::string sauce = "SAUCE00" + std::string(121, ' ');
    EXPECT_EQ(ArtBody("art\x1ahidden"), "art");
    EXPECT_EQ(ArtBody("art" + sauce), "art");
    std::string comments = sauce;
    comments[104] = 2;
    EXPECT_EQ(ArtBody("art" + std::string("COMNT") + std::string(128, 'c') + comments), "art");
    EXPECT_EQ(ArtBody("plain"), "plain");
}

TEST(AnsiViewer, UnfinishedSequencesDoNotRunAway) {
    Screen s;
    RenderAnsi(s, "ab\x1b");
    RenderAnsi(s, "\x1b[12;");
    RenderAnsi(s, "\x1b[" + std::string(500, '1') + "mX");
    EXPECT_EQ(s.At(1, 1).ch, 'a');
}

TEST(AnsiViewer, FileNamesMatchInAnyCaseAndMissingIsItsOwnResult) {
    testing::TempDir dir;
    dir.Write("zyranint.ans", "\x1b[2;3HHi");
    Headless headless;
    PosixStorage files(dir.path());
    Console con(headless.devices(files));
    EXPECT_TRUE(con.ShowAnsiFile("ZYRANINT.ANS"));
    EXPECT_EQ(con.screen().At(2, 3).ch, 'H');
    EXPECT_TRUE(con.ShowAnsiFile("zyranpc.dat").missing());
    std::filesystem::create_directory(dir.File("ZYRANLA.DAT"));
    Status unreadable = con.ShowAnsiFile("zyranla.dat");
    EXPECT_FALSE(unreadable);
    EXPECT_FALSE(unreadable.missing());
}

// Real art made by others (tests/data/art, each with its licence), and
// fixtures of our own for what no freely licensed sample shows.
class AnsiSamples : public ::testing::Test {
protected:
    std::string Load(const std::string& name) {
        std::ifstream in(std::string(ZYRAN_SAMPLES_DIR) + "/" + name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
};

TEST_F(AnsiSamples, AFullScreenWithACrLfAfterItsLastRowScrollsOnce) {
    std::string art = Load("cl!-al05.ans");
    Screen s;
    RenderAnsi(s, art);
    // 25 rows and a final CR LF: the first row has gone, the last is blank.
    EXPECT_EQ(Row(s, 25), "");
    int drawn = 0;
    for (int row = 1; row <= 24; ++row) drawn += !Row(s, row).empty();
    EXPECT_GE(drawn, 20);
    EXPECT_EQ(s.CursorRow(), 24);
}

// A SAUCE record of 128 bytes, with `comments` comment lines before it.
std::string Sauce(int comments) {
    std::string record = "SAUCE00" + std::string(121, ' ');
    record[104] = static_cast<char>(comments);
    std::string block = comments ? "COMNT" + std::string(64 * comments, 'c') : "";
    return block + record;
}

TEST_F(AnsiSamples, ArtWithoutLineEndsWrapsEveryRowAndLosesItsSauce) {
    // 25 full rows on grey, no line end and no 0x1A before the record.
    std::string art = "\x1b[0;30;47m";
    for (int row = 0; row < 25; ++row) art += std::string(80, static_cast<char>('A' + row));
    art += Sauce(0);
    ASSERT_EQ(art.find('\x1a'), std::string::npos);
    Screen s;
    RenderAnsi(s, art);
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) ASSERT_NE(s.At(row, col).ch, '\x1a');
    EXPECT_EQ(s.RowText(25).find("SAUCE"), std::string::npos);
    EXPECT_EQ(s.RowText(24).find("SAUCE"), std::string::npos);
    EXPECT_NE(s.At(12, 40).bg, 0);  // its grey background
}

TEST_F(AnsiSamples, BareLineFeedsStartNewLines) {
    std::string art = Load("enigma-test.ans");
    Screen s;
    RenderAnsi(s, art);
    // Each line starts again at the left edge: the sixteen rows of the
    // colour table (shade glyphs B0-B2, DB) all begin in column 8.
    std::set<size_t> tableColumns;
    int tableRows = 0;
    for (int row = 1; row <= 25; ++row) {
        std::string text = Row(s, row);
        if (text.find("\xb0\xb1\xb2\xdb") == std::string::npos) continue;
        ++tableRows;
        tableColumns.insert(text.find_first_not_of(' ') + 1);
    }
    EXPECT_EQ(tableRows, 16);
    EXPECT_EQ(tableColumns, std::set<size_t>{8});
}

TEST_F(AnsiSamples, AnimationsWithSavedPositionsAndCommentsStayOnScreen) {
    // Frames drawn over one another from a saved position, moving up past
    // the top, and a comment block before the record, without 0x1A.
    std::string art = "\x1b[2J\x1b[s";
    for (int frame = 0; frame < 8; ++frame) {
        art += "\x1b[u";
        for (int row = 0; row < 23; ++row) art += std::string(80, static_cast<char>('a' + frame)) + "\r\n";
        art += "\x1b[30A\x1b[5;10H\x1b[1;33mframe";
    }
    art += Sauce(3);
    Screen s;
    RenderAnsi(s, art);
    int glyphs = 0;
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) glyphs += s.At(row, col).ch != ' ';
    EXPECT_GT(glyphs, 500);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.RowText(row).find("COMNT"), std::string::npos);
}

TEST_F(AnsiSamples, EverySampleRendersInsideTheScreen) {
    for (const char* name : {"cl!-al05.ans", "n-silove.ans", "enigma-test.ans"}) {
        std::string art = Load(name);
        ASSERT_FALSE(art.empty()) << name;
        Screen s;
        s.SetViewport(3, 24);
        RenderAnsi(s, art);
        EXPECT_GE(s.CursorRow(), 3) << name;
        EXPECT_LE(s.CursorRow(), 24) << name;
    }
}

}  // namespace
}  // namespace zyran
