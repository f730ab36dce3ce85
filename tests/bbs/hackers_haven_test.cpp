/*
 * Calls the board at 812-6454 with scripted keys and checks the rows, colours and columns left on
 * the screen when the keys run out. The tests go from the new user menu into the message
 * categories, back again and out through logout. Both menus have fixed rows, so an empty row where
 * one would stand shows that it is gone.
 */
#include "bbs/hackers_haven.h"

#include <gtest/gtest.h>

#include "console/colors.h"
#include "support/headless_game.h"

namespace zyran {
namespace {

using HackersHavenTest = testing::HeadlessGame;

constexpr char kNewUserMenu[] =
    "         NEW USER MENU : Non-Validated access 4\n"
    "\n"
    " (R)ead Messages\n"
    " (L)ogout\n"
    "\n"
    "Which:";

constexpr char kCategoryMenu[] =
    "         Which category:\n"
    "1) General\n"
    "2) Other Boards\n"
    "3) Illegalities";

TEST_F(HackersHavenTest, TheNewUserMenuIgnoresOtherKeysWithoutASign) {
    // None of these keys is a choice of the menu, so they may neither leave an echo behind Which:
    // nor redraw anything.
    EXPECT_FALSE(Call("812-6454", "x5\r{F1}"));
    EXPECT_EQ(Rows(4, 9), kNewUserMenu);
    EXPECT_EQ(Row(3), "");
    // Rows joins its rows with newlines, so the fifteen empty rows from 10 to 24 give fourteen.
    EXPECT_EQ(Rows(10, 24), std::string(14, '\n'));
    EXPECT_EQ(Colors(4, 10), (Colours{kYellow, kBlack}));
    EXPECT_EQ(Colors(9, 1), (Colours{kYellow, kBlack}));
}

TEST_F(HackersHavenTest, TheCategoryMenuStandsBelowTheNewUserMenuTheFirstTime) {
    for (const char* key : {"R", "r"}) {
        EXPECT_FALSE(Call("812-6454", key)) << key;
        EXPECT_EQ(Rows(4, 9), kNewUserMenu) << key;
        EXPECT_EQ(Rows(10, 13), kCategoryMenu) << key;
    }
}

// Each category as stored: its title, an empty row and five messages.
struct CategoryCase {
    const char* key;
    const char* rows;
};

// The rows are compared letter by letter, so the odd spellings and the padding between name and
// text are part of what is expected.
constexpr CategoryCase kCategories[] = {
    {"1",
     "Category One:\n\n"
     "#1 Rykker        Welcome to Hacker's Haven!\n"
     "#2 Thrasher      The Thrashers are now at 610-9645 (forwarded).\n"
     "#3 Rykker        Everyone go check out Illegalities!\n"
     "#4 Trickster     Let's have a party!\n"
     "#5 Vikki         Yeah! (Hey guys, Call COMPUCHAT!)"},
    {"2",
     "Category Two:\n\n"
     "#1 Rykker        Post the #s of other systems here.\n"
     "#2 Trickster     What others???\n"
     "#3 Flamingo      I'm in Miami! Theres a lot of 'em over here!\n"
     "#4 Rykker        Post my number around! Lord knows we need it!\n"
     "#5 Queenie       Call L.A. Connexion! Its an 18-line DDIAL system."},
    {"3",
     "Category Three:\n\n"
     "#1 Rykker        Post all the Phreaking stuff here.\n"
     "#2 Wabbit        duhh....\n"
     "#3 Gran Prix     You dont know what phreaking is, Wabbit. Call 222-6007.\n"
     "#4 Killer        The 222-60** setup has a lot to be desired...\n"
     "#5 Top*Dog       Hack RCP everybody!!!! 222-6005 is their VMS."},
};

TEST_F(HackersHavenTest, EachCategoryShowsItsTitleAndFiveMessages) {
    for (const CategoryCase& c : kCategories) {
        EXPECT_FALSE(Call("812-6454", std::string("r") + c.key)) << c.key;
        EXPECT_EQ(Rows(3, 9), c.rows) << c.key;
        EXPECT_EQ(Colors(3, 1), (Colours{kYellow, kBlack})) << c.key;
        // Thirteen letters from column 34 leave 33 columns before them and 34 after: the prompt
        // stands centred.
        EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34) << c.key;
        EXPECT_EQ(Row(10), "") << c.key;
    }
}

TEST_F(HackersHavenTest, AfterACategoryTheMenuStandsAloneOnACleanScreen) {
    // The space answers Press Any Key. The category menu then returns to rows 10 to 13, though
    // nothing stands above it any more.
    EXPECT_FALSE(Call("812-6454", "r2 "));
    EXPECT_EQ(Rows(3, 9), std::string(6, '\n'));
    EXPECT_EQ(Rows(10, 13), kCategoryMenu);
    EXPECT_EQ(Colors(10, 10), (Colours{kYellow, kBlack}));
    EXPECT_EQ(Row(23), "");
}

TEST_F(HackersHavenTest, KeysOutsideTheCategoriesGoBackToTheNewUserMenu) {
    // 0 and 4 lie just outside the valid 1 to 3. A failure prints the key's code, since Enter and
    // space would not be readable.
    for (const char* key : {"0", "4", "x", "\r", " "}) {
        EXPECT_FALSE(Call("812-6454", std::string("r") + key)) << int(key[0]);
        EXPECT_EQ(Rows(4, 9), kNewUserMenu) << int(key[0]);
        EXPECT_EQ(Row(10), "") << int(key[0]);
    }
}

TEST_F(HackersHavenTest, LogoutClicksBelowTheMenuAndTheDialerComesBack) {
    EXPECT_FALSE(Call("812-6454", "l"));
    EXPECT_EQ(Row(9), "Which:");
    EXPECT_EQ(Row(10), " -) Click (-");
    // Column 1 of the click row is a space, so the colour is read from the first dash.
    EXPECT_EQ(Colors(10, 2), (Colours{kRed, kBlack}));
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
    headless.Type(" ");
    EXPECT_FALSE(Run(Next{Dialer}));
    EXPECT_EQ(Row(4), "Call:");
}

}  // namespace
}  // namespace zyran
