#include "bbs/graveyard_shift.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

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

// The graves are the board's talk: nine messages, each signed by its
// writer, each its own, in yellow on the message row.
TEST_F(GraveyardShiftTest, EachGraveIsASignedMessageOfItsOwn) {
    std::set<std::string> graves;
    for (int n = 1; n <= 9; ++n) {
        EXPECT_FALSE(Call("490-2166", "R" + std::to_string(n))) << n;
        EXPECT_EQ(Rows(3, 4), "\n You can only read the first nine messages.") << n;
        EXPECT_EQ(Row(6), "Message # " + std::to_string(n)) << n;
        std::string grave = Row(10);
        EXPECT_TRUE(std::regex_match(grave, std::regex(R"(\S.+ -- [A-Z][A-Za-z*]+( [A-Z][a-z]+)?)"))) << grave;
        EXPECT_EQ(Colors(10, 1), (Colours{kYellow, kBlack})) << n;
        EXPECT_EQ(Row(11), "") << n;
        graves.insert(grave);
    }
    EXPECT_EQ(graves.size(), 9u);
}

// What a grave tells is what its number does: each number a grave names
// answers as the grave says it will.
TEST_F(GraveyardShiftTest, TheNumbersTheGravesNameAnswerAsTheySay) {
    const struct {
        int grave;
        const char* written;  // the number as the grave writes it
        const char* dialled;
        const char* answer;   // a line of what answers
    } kClues[] = {
        {6, "Pirates Cove. Their number is 222-6016", "222-6016", "Call Pirates Cove at 263-1100."},
        {8, "CompuChat is 222-6007", "222-6007", "CompuChat is Esquire's ticket to FUN!"},
        {9, "I am 6015", "222-6015", "This is Rykker. All authorized peoples leave the code."},
        {9, "Digger has 6020", "222-6020", "This is the GRAVEYARD SHIFT!"},
    };
    for (const auto& clue : kClues) {
        EXPECT_FALSE(Call("490-2166", "R" + std::to_string(clue.grave)));
        EXPECT_NE(Row(10).find(clue.written), std::string::npos) << Row(10);
        EXPECT_FALSE(Call(clue.dialled)) << clue.dialled;
        EXPECT_NE(RowOf(clue.answer), 0) << clue.dialled;
    }
}

// Reading one grave after another shows the second alone.
TEST_F(GraveyardShiftTest, ReadingSevenAfterNineLeavesNoTraceOfNine) {
    EXPECT_FALSE(Call("490-2166", "r9"));
    std::string nine = Row(10);
    EXPECT_FALSE(Call("490-2166", "r7"));
    std::string seven = Row(10);
    EXPECT_FALSE(Call("490-2166", "r97"));
    EXPECT_EQ(Row(6), "Message # 7");
    EXPECT_EQ(Row(10), seven);
    EXPECT_NE(Row(10), nine);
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
