/*
 * Runs a board where a new user can only read messages or log out. NewUserMenu and CategoryMenu
 * pass control by returning each other as the next step. CategoryMenu loops by itself while
 * categories are being read, and goes back at any key that is not 1, 2 or 3. The texts are
 * constant and the board keeps no state of its own.
 */
#include "bbs/hackers_haven.h"

#include <array>

#include "console/colors.h"
#include "game/game.h"
#include "present/prompts.h"
#include "present/text.h"

namespace zyran {
namespace {

struct Category {
    const char* title;
    // CategoryMenu prints all five without a null test, so every category must fill all five
    // places.
    std::array<const char*, 5> messages;
};

constexpr Category kCategories[3] = {
    {"Category One:",
     {"#1 Rykker        Welcome to Hacker's Haven!",
      "#2 Thrasher      The Thrashers are now at 610-9645 (forwarded).",
      "#3 Rykker        Everyone go check out Illegalities!",
      "#4 Trickster     Let's have a party!",
      "#5 Vikki         Yeah! (Hey guys, Call COMPUCHAT!)"}},
    {"Category Two:",
     {"#1 Rykker        Post the #s of other systems here.",
      "#2 Trickster     What others???",
      "#3 Flamingo      I'm in Miami! Theres a lot of 'em over here!",
      "#4 Rykker        Post my number around! Lord knows we need it!",
      "#5 Queenie       Call L.A. Connexion! Its an 18-line DDIAL system."}},
    {"Category Three:",
     {"#1 Rykker        Post all the Phreaking stuff here.",
      "#2 Wabbit        duhh....",
      "#3 Gran Prix     You dont know what phreaking is, Wabbit. Call 222-6007.",
      "#4 Killer        The 222-60** setup has a lot to be desired...",
      "#5 Top*Dog       Hack RCP everybody!!!! 222-6005 is their VMS."}},
};

// Declared ahead because the two menus return each other.
Next NewUserMenu(Game& game);

// Stands below the new-user menu the first time; alone on a cleared screen
// after a category has been read.
Next CategoryMenu(Game& game) {
    Console& con = game.console;
    for (;;) {
        con.SetColors(kYellow, kBlack);
        con.MoveCursor(10, 10);
        con.PrintLine("Which category:");
        con.PrintLine("1) General");
        con.PrintLine("2) Other Boards");
        con.PrintLine("3) Illegalities");
        double k = NumberValue(con.ReadKey(1));
        // Going back needs no clearing here, since NewUserMenu clears the screen itself.
        if (!(k >= 1 && k <= 3)) return Next{NewUserMenu};
        // Keys count from 1: key 2 picks kCategories[1], "Category Two:".
        const Category& category = kCategories[static_cast<int>(k) - 1];
        con.ClearScreen();
        con.PrintLine(category.title);
        con.PrintLine();
        for (const char* message : category.messages) con.PrintLine(message);
        // Holds the messages on the screen, which is cleared right after.
        PressAnyKey(con);
        con.SetColors(kYellow, kBlack);
        con.ClearScreen();
    }
}

Next NewUserMenu(Game& game) {
    Console& con = game.console;
    con.ClearScreen();
    con.SetColors(kYellow, kBlack);
    // The menu fills rows 4 to 9, with "Which:" on row 9, so CategoryMenu can start at row 10
    // without a clear.
    con.MoveCursor(4, 10);
    con.PrintLine("NEW USER MENU : Non-Validated access 4");
    con.PrintLine();
    con.PrintLine(" (R)ead Messages");
    con.PrintLine(" (L)ogout");
    con.PrintLine();
    con.PrintText("Which:");
    for (;;) {
        std::string key = UpperCase(con.ReadKey(1));
        if (key == "R") return Next{CategoryMenu};
        // Other keys fall through to the next read, and nothing is drawn again.
        if (key == "L") return HangUp(game);
    }
}

}  // namespace

Next HackersHaven(Game&) { return Next{NewUserMenu}; }

}  // namespace zyran
