/*
 * Sets up the game screen and runs the prompt for calls as steps that return the next step.
 * StartGameScreen binds the keys and draws the title, then hands over to Dialer. Dialer keeps each
 * entry in game.state.lastNumber and goes round again, leaves through SaveAndExit, or goes on to
 * NumberDirectory.
 */
#include "exchange/dialer.h"

#include "console/colors.h"
#include "exchange/instructions.h"
#include "exchange/number_directory.h"
#include "game/endings.h"
#include "game/game.h"
#include "present/prompts.h"
#include "present/text.h"

namespace zyran {
namespace {

constexpr char kEnter = 13;

}  // namespace

Next StartGameScreen(Game& game) {
    Console& con = game.console;
    con.SetFunctionKey(1, std::string("HELP") + kEnter);
    con.SetFunctionKey(2, std::string("QUIT") + kEnter);
    con.SetFunctionKey(3, std::string("000-0000") + kEnter);
    con.SetColors(kWhite, kBlack);
    con.ClearScreen();
    con.MoveCursor(2, 10);
    PrintMarkup(con, "<ZYRAN-47` by ~Tobin Marsk` of ~Quorbyte Games`");
    // Row 2 with the title stays outside the viewport, which Dialer clears on each round.
    con.SetViewport(3, 24);
    return Next{Dialer};
}

Routes ExchangeRoutes() { return Routes{Dialer, NumberDirectory}; }

Next Dialer(Game& game) {
    Console& con = game.console;
    // Whatever the last call printed stays readable until this key.
    PressAnyKey(con);
    con.SetColors(kRed, kBlack);
    con.ClearViewport();
    con.MoveCursor(4, 1);
    con.PrintText("Call:  ");
    game.state.lastNumber = con.ReadLine("");
    con.PrintLine();
    if (game.state.lastNumber.empty()) {
        con.MoveCursor(20, 1);
        con.PrintLine("[F1] for command summary!");
        return Next{Dialer};
    }
    // A reference, so the upper-case form is also what the game state keeps.
    std::string& number = game.state.lastNumber;
    number = UpperCase(number);
    // F3 repeats whatever was typed last, HELP, QUIT and refused entries too.
    con.SetFunctionKey(3, number + kEnter);
    if (number == "HELP") {
        ShowCommandSummary(con);
        con.ClearViewport();
        return Next{Dialer};
    }
    if (number == "QUIT") return Next{SaveAndExit};
    // The size test comes first so that index 3 exists. 555-1234 passes; 5551234 has seven
    // characters and is refused.
    if (number.size() < 8 || number[3] != '-') {
        con.SetColors(Blink(kBrightWhite), kBlack);
        con.PrintLine("Invalid number. Use format ###-####");
        return Next{Dialer};
    }
    return Next{NumberDirectory};
}

}  // namespace zyran
