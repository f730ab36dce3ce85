/*
 * Calls Luna's Plaza at 261-6512, where state.lunaFlag decides what the caller sees: 8 means
 * locked out, and the first call breaks in on the caller and sets it to 8. The tests reach that
 * flag through a call, directly in the game state and through the save file, then read the screen,
 * the headless clock and the tones.
 */
#include "bbs/lunas_plaza.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/colors.h"
#include "exchange/startup.h"
#include "support/headless_game.h"

namespace zyran {
namespace {

using LunasPlazaTest = testing::HeadlessGame;

constexpr char kFirstLine[] = "I used Cosmos on your #.. its an ABN!";
constexpr char kSecondLine[] = "Don't think you'll siphon any more off me!";

TEST_F(LunasPlazaTest, TheFirstCallShowsTheBreakInAndLocksTheDoor) {
    // Tones from before the call are taken off, leaving the tune's four notes.
    size_t tones = headless.tones().size();
    EXPECT_FALSE(Call("261-6512"));
    EXPECT_EQ(Rows(6, 13), std::string("You logon and see.....\n"
                                       "\n"
                                       "   (Luna Breaks Into Chat)\n"
                                       "\n") +
                               kFirstLine + "\n" + kSecondLine + "\n\n -) Click (-");
    EXPECT_EQ(Colors(6, 1), (Colours{kYellow, kBlack}));
    EXPECT_EQ(Colors(10, 1), (Colours{kYellow, kBlack}));
    EXPECT_EQ(game.state.lunaFlag, 8);
    EXPECT_EQ(headless.tones().size() - tones, 4u);  // the Luna tune
}

// Every character waits 999 counts plus the draw times 2500, each drawn
// anew; 1000 counts stand between the lines. A count is 0.1 ms.
TEST_F(LunasPlazaTest, LunaTypesAtAnUnevenPersonsPace) {
    std::string both = std::string(kFirstLine) + kSecondLine;
    std::vector<double> draws;
    long counts = 1000;
    for (size_t i = 0; i < both.size(); ++i) {
        // The draws cycle through 0.1, 0.35, 0.6 and 0.85, adding 250, 875, 1500 and 2125 counts.
        // The first character thus waits 1249 counts, or 0.1249 seconds.
        double r = (i % 4) * 0.25 + 0.1;
        draws.push_back(r);
        counts += 999 + static_cast<long>(r * 2500);
    }
    headless.QueueRandom(draws);
    game.state.lastNumber = "261-6512";
    double before = headless.Now();
    EXPECT_FALSE(Run(Next{NumberDirectory}));
    // The tolerance is a hundredth of one count, so a single count too many or too few fails.
    EXPECT_NEAR(headless.Now() - before, counts * 0.0001, 1e-6);
    EXPECT_NE(RowOf(kFirstLine), 0);
}

// A caller who has been there before: an empty row, the lock-out, the click.
TEST_F(LunasPlazaTest, LaterCallsAreLockedOut) {
    game.state.lunaFlag = 8;
    double before = headless.Now();
    EXPECT_FALSE(Call("261-6512"));
    EXPECT_EQ(Rows(6, 9), "\nLuna has locked you out!\n\n -) Click (-");
    EXPECT_EQ(Colors(7, 1), (Colours{kYellow, kBlack}));
    // The lock-out message is not typed at Luna's pace and has no tune: the clock stands still.
    EXPECT_DOUBLE_EQ(headless.Now(), before);
    EXPECT_TRUE(headless.tones().empty());
}

std::string SaveWithLuna(const std::string& flag) {
    return "\"01-02-1995\"\r\n" + flag + "\r\n0\r\n2\r\n\"Welcome: MAILBOX 21\"\r\n\"||||\"\r\n";
}

TEST_F(LunasPlazaTest, TheLockOutSurvivesASaveAndALoad) {
    // Quitting writes the save and ends the run, hence true here.
    EXPECT_TRUE(Call("261-6512", " QUIT\r "));
    // The quoted date fills places 0 to 11, so a match at 12 puts the 8 on the second line.
    EXPECT_EQ(dir.Read("ZYRAN47.DAT").substr(0, 18).find("\r\n8\r\n"), 12u);
    // A new run from the saved file: the start-up's keys, then the call.
    game.state = GameState{};
    headless.Type("n n 261-6512\r");
    EXPECT_FALSE(Run(Next{StartUp}));
    EXPECT_EQ(Row(7), "Luna has locked you out!");
}

TEST_F(LunasPlazaTest, ASavedFlagOtherThanEightLetsHerBreakInOnceMore) {
    struct FlagCase {
        const char* saved;
        bool lockedOut;
    };
    // 7 is there because a check for any non-zero flag would wrongly lock that caller out.
    for (const FlagCase& c : {FlagCase{"8", true}, FlagCase{"0", false}, FlagCase{"7", false}}) {
        dir.Write("ZYRAN47.DAT", SaveWithLuna(c.saved));
        // A fresh state each time, so the flag can come from the file alone.
        game.state = GameState{};
        headless.Type("n n 261-6512\r");
        EXPECT_FALSE(Run(Next{StartUp})) << c.saved;
        EXPECT_EQ(Row(7) == "Luna has locked you out!", c.lockedOut) << c.saved;
        EXPECT_EQ(Row(6) == "You logon and see.....", !c.lockedOut) << c.saved;
    }
}

}  // namespace
}  // namespace zyran
