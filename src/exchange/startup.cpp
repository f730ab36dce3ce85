/*
 * Leads the player from the program's start to the instructions or the game's first screen, as a
 * chain of steps that each return the next one. StartUp comes first: it installs the routes and
 * chat handles and records the ANSI answer that TitleScreen reads. TitleScreen hands over to
 * LoadingStep, and AfterLoading relies on the state and any load failure being settled by then.
 * WelcomeScreen raises the session count that AfterLoading tests and shows, so the count on
 * display leaves out the session now beginning.
 */
#include "exchange/startup.h"

#include "chat/chatter.h"
#include "console/colors.h"
#include "exchange/dialer.h"
#include "exchange/instructions.h"
#include "exchange/loading.h"
#include "game/endings.h"
#include "game/game.h"
#include "present/prompts.h"
#include "present/text.h"
#include "present/title_art.h"

namespace zyran {
namespace {

constexpr char kVersion[] = "version Beta 1.2";
// More saved sessions than this and the black sedan comes.
constexpr float kSessionLimit = 9;

char UpperKey(Console& con) { return UpperCase(con.ReadKey(1))[0]; }

Next TitleScreen(Game& game) {
    Console& con = game.console;
    game.tunes.OpeningTune();
    con.ClearScreen();
    if (game.state.ansiEnabled) {
        // The player's own title art; where the folder has none, the
        // game's. An unreadable one shows nothing; the key wait stays.
        if (Status shown = con.ShowAnsiFile("ZYRANINT.ANS", "title art"); shown.missing())
            con.ShowAnsiText(OwnTitleArt(), "title art");
        con.ReadKey(1);
        con.ClearScreen();
    }
    constexpr PlacedLine kTitle[] = {
        {8, 36, "ZYRAN-47"},
        {9, 32, "Version 1.2 Beta"},
        {10, 35, "With Music!"},
    };
    constexpr PlacedLine kAuthor[] = {
        {12, 21, "By Tobin Marsk of Quorbyte Technology"},
        {16, 24, "The newest Hacking Simulation by"},
    };
    // Printed before the colour change below, so these lines keep the colours already in force and
    // only the later ones get the new pair.
    PrintLinesAt(con, kTitle);
    con.SetColors(kBlack, kBrightWhite);
    PrintLinesAt(con, kAuthor);
    con.SetColors(Blink(kRed), kBrightWhite);
    con.MoveCursor(17, 32);
    con.PrintLine("QuorByte Games");
    return Next{LoadingStep};
}

}  // namespace

Next StartUp(Game& game) {
    Console& con = game.console;
    game.routes = ExchangeRoutes();
    // chatHandles is filled from 1 and kChatUsers from 0: slot 1 takes user 0, slot 10 takes user
    // 9, and slot 0 is left alone.
    for (int i = 1; i <= 10; ++i) game.state.chatHandles[i] = std::string(kChatUsers[i - 1].handle);
    con.HideKeyLine();
    con.SetWidth(80);
    con.ClearScreen();
    char answer;
    do {
        // Seeded again at every showing: the last showing's seed counts.
        con.SeedRandom(con.SecondsSinceMidnight());
        con.SetWidth(80);
        con.SetColors(kRed, kBrightWhite);
        con.ClearScreen();
        con.MoveCursor(10, 10);
        con.PrintLine("Do you want ANSI graphics?");
        answer = UpperKey(con);
    } while (answer != 'Y' && answer != 'N');
    // The loop lets only Y or N out, so anything but Y here is a no.
    game.state.ansiEnabled = answer == 'Y';
    return Next{TitleScreen};
}

Next AfterLoading(Game& game) {
    Console& con = game.console;
    // Strictly more than the limit: a count of 9 still gets in and WelcomeScreen makes it 10,
    // which this test turns away. It comes before the load failure is looked at, so the sedan
    // takes precedence.
    if (game.state.sessionCount > kSessionLimit) return Next{BlackSedan};
    con.MoveCursor(20, 20);
    con.PrintText("Last Play On: ");
    con.PrintText(game.state.lastPlayDate);
    con.PrintText("   Sessions So Far:");
    con.PrintNumber(game.state.sessionCount, true);
    PressAnyKey(con);
    // Dealt with only after the key press. A front end with words for offering a new game lets the
    // player choose; one without them gets the report as an exception.
    if (game.loadFailure) {
        if (!game.words.offerNewGame.empty()) return Next{OfferNewGame};
        throw UnreadableSave(game.loadFailure->report);
    }
    return Next{WelcomeScreen};
}

Next WelcomeScreen(Game& game) {
    Console& con = game.console;
    // Counted outside the question loop, so a wrong key does not count the session twice, though
    // each entry to this screen does.
    game.state.sessionCount += 1;
    con.SetColors(kBlack, kBrightWhite);
    con.SetWidth(80);
    con.ClearScreen();
    con.MoveCursor(4, 1);
    con.PrintText("Welcome to ZYRAN-47 ");
    con.PrintLine(kVersion);
    for (;;) {
        // Set again each round, so a repeated question overwrites itself on row 8.
        con.MoveCursor(8, 1);
        con.PrintLine("Do you need brief instuctions?");
        char answer = UpperKey(con);
        if (answer == 'Y') return Next{ShowInstructions};
        if (answer == 'N') return Next{StartGameScreen};
    }
}

}  // namespace zyran
