/*
 * Shows the instructions as pages that change inside a fixed frame, then moves on to the game
 * screen. Each page is a table of row, column and marked-up text printed by PrintMarkupAt.
 * ShowInstructions draws the frame, narrows the viewport to the rows between its rules and runs
 * the pages through it. ShowCommandSummary prints the last page, and the dialer calls it too for
 * HELP.
 */
#include "exchange/instructions.h"

#include "console/colors.h"
#include "console/console.h"
#include "exchange/dialer.h"
#include "game/game.h"
#include "present/prompts.h"

namespace zyran {
namespace {

// Rows have to stay within 3 to 16, the viewport the pages are shown in. No code between the pages
// waits for a key, so the pause comes from printing the table; keep the closing brace that ends
// its last line.
constexpr PlacedLine kPage1[] = {
    {4, 10, "Welcome to ~Zyran-47`  -- {We hope you enjoy it!`"},
    {6, 10, "You are an enterprising 15-year old who is out to have"},
    {7, 10, "a little fun with the system.  You are armed with a PC"},
    {8, 10, "compatible, a 9600 baud US Robotics modem, and a sharp"},
    {9, 10, "wit. You will now attempt what no other young Canadian"},
    {10, 10, "has done ...   ~Bring down the system!` (without letting"},
    {11, 10, "your parents catch on)   <Y`o~u `C>a`n~ D>o `I<t`!"},
    {14, 10, "~Press Any Key to move on:`}"},
};

constexpr PlacedLine kPage2[] = {
    {4, 10, "~A few helpful tips:`"},
    {7, 10, " 1) Whatever you do, ~Don't get caught!`"},
    {9, 10, " 2) Go for the gusto when dealing with others. It's"},
    {10, 10, "    only a ~GAME`! (or is it...)"},
    {12, 10, " 3) All phone numbers entered are assumed to be (804)."},
    {14, 10, " 4) Collect as much information as you can and {WRITE IT DOWN!`"},
    {16, 20, "~Press any key to move on:`}"},
};

constexpr PlacedLine kPage3[] = {
    {4, 6, "Here are a few of your favorites:"},
    {6, 10, "Luna's Plaza               ~261-6512`"},
    {7, 10, "CompuChat                  ~748-2428`"},
    {9, 10, "Hacker's Haven             ~812-6454`"},
    {11, 10, "<The Thrashers`              ~610-9645`"},
    {12, 20, "The ~Thrashers` are an 'elite' group of hackers in"},
    {13, 20, "the nearby city of Fairway. Thrasher & Rykker are"},
    {14, 20, "the leaders. They were Manitoba's first hackers."},
    {15, 10, "{Press any key to move on:`}"},
};

// Shown in the instructions' viewport of rows 3 to 16 and in the game screen's of rows 3 to 24, so
// the rows must fit the smaller one.
constexpr PlacedLine kSummary[] = {
    {4, 4, "~Command Summary`:"},
    {6, 10, "[~F1`] at the ~Call:` prompt to view this summary."},
    {7, 10, "[~F2`] at the ~Call:` prompt to save the game."},
    {8, 10, "[~F3`] at the ~Call:` prompt redials the last number called."},
    {10, 10, "At the ~Call:` prompt, enter the number to dial in"},
    {11, 10, "###-#### format. It will be dialed and results will"},
    {12, 10, "shown in <yellow`. If it is a voice number, results"},
    {13, 10, "be shown in >green`. Read {ZYRANDOC.COM` for more."},
    {15, 15, "~Press any key:`}"},
};

}  // namespace

Next ShowInstructions(Game& game) {
    Console& con = game.console;
    con.SetColors(kRed, kBrightWhite);
    con.ClearScreen();
    // The tune repeats, refilled between the steps, until the game screen.
    con.EnableMusicRefill();
    con.SetMusicRefill(2, [&game] { game.tunes.InstructionsTune(); });
    game.tunes.InstructionsTune();
    con.MoveCursor(1, 10);
    con.PrintLine(" ZYRAN-47   |   The Hacking Simulation by Quorbyte Games");
    con.MoveCursor(2, 1);
    PrintRule(con, '_');
    con.MoveCursor(17, 1);
    PrintRule(con, '_');
    con.MoveCursor(19, 10);
    con.PrintLine("During the game, hit [F1] to Bring up a command Summary");
    con.MoveCursor(20, 10);
    con.PrintLine("                 hit [F2] to Save and Exit");
    con.MoveCursor(21, 1);
    PrintRule(con, '_');
    con.SetViewport(3, 16);
    // Set only after the viewport, so that clearing it blackens the inside and leaves the frame in
    // its own colours.
    con.SetColors(kWhite, kBlack);
    con.ClearViewport();
    PrintMarkupAt(con, kPage1);
    con.ClearViewport();
    PrintMarkupAt(con, kPage2);
    con.ClearViewport();
    PrintMarkupAt(con, kPage3);
    con.ClearViewport();
    ShowCommandSummary(con);
    // Gives back the rows of the frame, since StartGameScreen draws its title on row 2 before it
    // sets a viewport of its own.
    con.SetViewport(1, 24);
    con.ClearScreen();
    con.DisableMusicRefill();
    return Next{StartGameScreen};
}

void ShowCommandSummary(Console& con) {
    // No colours are set here, so the viewport is cleared in the caller's.
    con.ClearViewport();
    PrintMarkupAt(con, kSummary);
}

}  // namespace zyran
