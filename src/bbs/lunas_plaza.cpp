#include "bbs/lunas_plaza.h"

#include <string_view>

#include "console/colors.h"
#include "game/game.h"
#include "present/prompts.h"

namespace zyran {
namespace {

constexpr float kLockedOut = 8;

// A person at a keyboard: every character takes its own, uneven time.
void TypeLikeLuna(Console& con, std::string_view line) {
    for (char c : line) {
        con.PrintText(std::string_view(&c, 1));
        PauseCounts(con, 999 + static_cast<long>(con.RandomFraction() * 2500));
    }
}

}  // namespace

Next LunasPlaza(Game& game) {
    Console& con = game.console;
    con.SetColors(kYellow, kBlack);
    if (game.state.lunaFlag == kLockedOut) {
        con.PrintLine();
        con.PrintLine("Luna has locked you out!");
        return HangUp(game);
    }
    // From the moment she breaks in: a save made later keeps her door shut.
    game.state.lunaFlag = kLockedOut;
    con.PrintLine("You logon and see.....");
    con.PrintLine();
    game.tunes.LunaTune();
    con.PrintLine("   (Luna Breaks Into Chat)");
    con.PrintLine();
    TypeLikeLuna(con, "I used Cosmos on your #.. its an ABN!");
    con.PrintLine();
    PauseCounts(con, 1000);
    TypeLikeLuna(con, "Don't think you'll siphon any more off me!");
    con.PrintLine();
    return HangUp(game);
}

}  // namespace zyran
