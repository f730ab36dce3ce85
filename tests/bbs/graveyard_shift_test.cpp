#include "bbs/graveyard_shift.h"

#include <gtest/gtest.h>

#include "console/colors.h"
#include "support/headless_game.h"

namespace zyran {
namespace {

using GraveyardShiftTest = testing::HeadlessGame;

constexpr char kMainScreen[] =
    "Graveyard Shift -- Serious Hacking\n"
    "Located in Fairway, Manitoba  Canada.\n"
    "\n"
    ")R(ead graves\n"
    ")L(eave the Graveyard";

TEST_F(GraveyardShiftTest, TheMainScreenAndItsBlinkingChoice) {
    EXPECT_FALSE(Call("490-2166", "x9\r"));
    EXPECT_EQ(Rows(3, 5), "\n\n");
    EXPECT_EQ(Rows(6, 10), kMainScreen);
    EXPECT_EQ(Colors(6, 1), (Colours{kYellow, kBlack}));
    EXPECT_EQ(Row(15), "         Choice:");
    EXPECT_EQ(Colors(15, 10), (Colours{Blink(kYellow), kBlack}));
    EXPECT_EQ(Colors(15, 16), (Colours{Blink(kYellow), kBlack}));
    EXPECT_EQ(Rows(16, 24), std::string(8, '\n'));
    // After the prompt the game is back in steady yellow.
    EXPECT_EQ(con.screen().Foreground(), 14);
    EXPECT_EQ(Shown().CursorRow(), 15);
    EXPECT_EQ(Shown().CursorCol(), 17);
}

constexpr const char* kGraves[9] = {
    "This system is a waste! -- Anonymous",
    "I don't think so, but you probably don't have 10 access. -- Top*Dog",
    "I is here! -- Wabbit",
    "Dig was stupid to give you access, Wabbit. -- Rykker",
    "RCP now has nine-digit codes. I have a few of them... -- Top*Dog",
    "Go over to Pirates Cove. Their number is 222-6016. -- Rykker",
    "Killer and I have set up an RCP account for LAC. It works great! -- Flamingo",
    "Rykker- I know CompuChat is 222-6007. Whats yer VMS account? -- Bad Boy",
    "Hey all you wimps! Hack out RCP & VMS. I am 6015. Digger has 6020. -- Rykker",
};

TEST_F(GraveyardShiftTest, EachGraveReadsAsStored) {
    for (int n = 1; n <= 9; ++n) {
        EXPECT_FALSE(Call("490-2166", "R" + std::to_string(n))) << n;
        EXPECT_EQ(Rows(3, 4), "\n You can only read the first nine messages.") << n;
        EXPECT_EQ(Row(6), "Message # " + std::to_string(n)) << n;
        EXPECT_EQ(Row(10), kGraves[n - 1]) << n;
        EXPECT_EQ(Colors(10, 1), (Colours{kYellow, kBlack})) << n;
    }
}

TEST_F(GraveyardShiftTest, ReadingSevenAfterNineLeavesNoTraceOfNine) {
    EXPECT_FALSE(Call("490-2166", "r97"));
    EXPECT_EQ(Row(6), "Message # 7");
    EXPECT_EQ(Row(10), kGraves[6]);
    EXPECT_EQ(Row(11), "");
}

TEST_F(GraveyardShiftTest, KeysThatAreNoGraveGoBackToTheMainScreen) {
    for (const char* key : {"0", "x", " ", "\r"}) {
        EXPECT_FALSE(Call("490-2166", std::string("r3") + key)) << int(key[0]);
        EXPECT_EQ(Rows(6, 10), kMainScreen) << int(key[0]);
        EXPECT_EQ(Row(4), "") << int(key[0]);
    }
}

TEST_F(GraveyardShiftTest, LeavingClicksAndTheDialerComesBack) {
    EXPECT_FALSE(Call("490-2166", "r5 l"));
    EXPECT_EQ(Row(15), "         Choice:");
    EXPECT_EQ(Row(16), " -) Click (-");
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
}

}  // namespace
}  // namespace zyran
