/*
 * Greets the caller with optional art, checks an access ID and then serves messages one key at a
 * time. PiratesCove does the login once and hands over to SpecialMessage, which draws the menu,
 * reads a key and loops until L hangs up. The messages are constant, and no record is kept of the
 * login or of what was read.
 */
#include "bbs/pirates_cove.h"

#include <array>

#include "console/colors.h"
#include "game/game.h"
#include "present/prompts.h"
#include "present/text.h"

namespace zyran {
namespace {

// The blanks line the sign-offs up in one column.
constexpr std::array<std::array<const char*, 3>, 8> kMessages = {{
    {"Hello! Be good and lets not get busted!   --- Crimson Pirate"},
    {"Overhaul it! Overhaul it!                 --- Rykker"},
    {"Screw around with VMS! It's fun!          --- Name not given"},
    {"This is Killer again. Heres some codes, Flam:",
     "570924168 (L.A.Connection)  801457936 (Check this one out majorly!)",
     "Catch ya later!                           --- Killer"},
    {"When you're on L.A. Connection, /e to 9989 code QUILL.",
     "Friendly encouragement to amateurs!       --- Name not given"},
    {"Wabbit's BBS is dumb. His password is easily gotten, but",
     "you don't acomplish much in getting it.   --- Rykker"},
    {"I'm working on Cosmos, and I need help! I have the COPPER!KEY",
     "part, but can't get the rest!             --- Name not given"},
    {"I took post out so use 222-6016 for information.", "I'll have the hard drive and PC-Board back in soon!",
     "thanks....                                --- Crimson Pirate"},
}};

// Starts at row 10 to stay clear of the text above: a message begins at row 6 and has at most
// three lines, so it ends by row 8.
constexpr PlacedLine kMenu[] = {
    {10, 1, "There are 8 messages."},
    {11, 1, " L>og Out"},
    {12, 1, " #>Message Number"},
    {13, 1, " R>ead Special Message"},
};

// R returns this same function as the next step instead of looping, so the tune plays again and
// the sysop's text is printed afresh.
Next SpecialMessage(Game& game) {
    Console& con = game.console;
    game.tunes.ConnectTune();
    con.MoveCursor(4, 20);
    con.PrintLine("Special Message from Crimson:");
    con.PrintLine();
    con.PrintLine("The system is on hold right now.. Until I have my 120meg Winchester");
    con.PrintLine("installed, I'll just leave the system up with messages.");
    for (;;) {
        // Drawn again over itself, or below a message, at every key.
        PrintLinesAt(con, kMenu);
        // Rests the cursor below the menu while a key is awaited.
        con.MoveCursor(20, 10);
        std::string key = UpperCase(con.ReadKey(1));
        if (key == "L") return HangUp(game);
        if (key == "R") {
            con.ClearScreen();
            return Next{SpecialMessage};
        }
        double n = NumberValue(key);
        // Letters other than L and R, 0 and 9 change nothing but redraw the menu.
        if (!(n >= 1 && n <= 8)) continue;
        con.ClearScreen();
        con.MoveCursor(4, 6);
        con.PrintText("Message #");
        con.PrintNumber(n, true);
        con.MoveCursor(6, 4);
        // Key 4 picks kMessages[3], which has three lines. Shorter messages leave the rest of
        // their three places null, and those are skipped.
        for (const char* line : kMessages[static_cast<size_t>(n) - 1])
            if (line) con.PrintLine(line);
    }
}

}  // namespace

Next PiratesCove(Game& game) {
    Console& con = game.console;
    con.PrintLine("Hold on...");
    if (game.state.ansiEnabled) {
        Status shown = con.ShowAnsiFile("zyranpc.dat", "Pirate's Cove art");
        // Only art that was shown waits for a key; without it the login follows at once.
        if (shown) con.ReadKey(1);
        if (shown.missing()) con.PrintLine("Ansi data file: ZYRANPC.DAT not found.");
    }
    // From here the status rows are gone for the rest of the run.
    con.SetColors(kYellow, kBlack);
    con.ClearWholeScreen();
    con.MoveCursor(6, 10);
    con.PrintText("Enter Pirate's Cove access ID:");
    // Upper-cased before the comparison, so "red-deck" is accepted too.
    std::string id = UpperCase(con.ReadLine(""));
    if (id != "733-3325" && id != "RED-DECK") {
        con.MoveCursor(10, 10);
        con.PrintLine("Wrong.... Click.");
        // A wrong ID gets no second try here: the step returned leads to the dialer.
        return ToDialer(game);
    }
    con.ClearWholeScreen();
    con.PrintLine("Login Accepted.");
    return Next{SpecialMessage};
}

}  // namespace zyran
