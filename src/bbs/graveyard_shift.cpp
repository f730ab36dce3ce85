/*
 * Runs a board of two screens that hand over to each other by returning the next step instead of
 * calling it, so going back and forth does not deepen the stack. MainScreen waits for R or L, and
 * ReadGraves shows one message for each digit until another key leads back. The entry point goes
 * straight to the menu.
 */
#include "bbs/graveyard_shift.h"

#include "console/colors.h"
#include "game/game.h"
#include "present/prompts.h"
#include "present/text.h"

namespace zyran {
namespace {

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

constexpr int kMessageRow = 10;

// Declared ahead because each screen names the other as its next step.
Next MainScreen(Game& game);

Next ReadGraves(Game& game) {
    Console& con = game.console;
    con.ClearScreen();
    con.PrintLine();
    con.PrintLine(" You can only read the first nine messages.");
    for (;;) {
        con.MoveCursor(6, 1);
        con.PrintText("Message #");
        double n = NumberValue(con.ReadKey(1));
        // Any key outside 1 to 9 is the way out; there is no separate key for leaving.
        if (!(n >= 1 && n <= 9)) return Next{MainScreen};
        con.MoveCursor(6, 1);
        con.PrintText("Message #");
        con.PrintNumber(n, true);
        // The blank rule wipes the grave read before.
        con.MoveCursor(kMessageRow, 1);
        PrintRule(con, ' ');
        con.MoveCursor(kMessageRow, 1);
        // Keys count from 1 and the array from 0: key 3 prints kGraves[2], Rykker's line to
        // Wabbit.
        con.PrintLine(kGraves[static_cast<int>(n) - 1]);
    }
}

Next MainScreen(Game& game) {
    Console& con = game.console;
    con.ClearScreen();
    con.SetColors(kYellow, kBlack);
    constexpr PlacedLine kBoard[] = {
        {6, 1, "Graveyard Shift -- Serious Hacking"},
        {7, 1, "Located in Fairway, Manitoba  Canada."},
        {8, 1, ""},
        {9, 1, ")R(ead graves"},
        {10, 1, ")L(eave the Graveyard"},
    };
    PrintLinesAt(con, kBoard);
    for (;;) {
        con.MoveCursor(15, 10);
        con.SetColors(Blink(kYellow), kBlack);
        con.PrintText("Choice:");
        // Back to steady yellow before the key is read, so only the prompt is printed blinking.
        con.SetColors(kYellow, kBlack);
        std::string key = UpperCase(con.ReadKey(1));
        if (key == "R") return Next{ReadGraves};
        if (key == "L") return HangUp(game);
    }
}

}  // namespace

Next GraveyardShift(Game&) { return Next{MainScreen}; }

}  // namespace zyran
