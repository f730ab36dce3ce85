/*
 * Plays the part of a called voice-mail box: it picks a greeting by box number, prints it as
 * colour markup and then takes one typed line. Boxes 1 to 21 get their tune and text from a fixed
 * table, while box 22 gets its text from PlayerBoxGreeting, which may first print a message check.
 * The typed line decides what follows: exactly 0 leads to EnterSecurityCode, and anything else
 * ends at ToDialer. The box number must already be in the game state.
 */
#include "phone/answering_machines.h"

#include <string>

#include "console/colors.h"
#include "game/calls.h"
#include "game/game.h"
#include "phone/voice_mail.h"
#include "present/prompts.h"
#include "present/text.h"

namespace zyran {
namespace {

// A tune played between the connect tune and the greeting text; None adds nothing.
enum class BoxTune { None, Thrashers, Kman, Graveyard };

// One box's answer. Both lines go through PrintMarkup, so an empty line2 takes up no row, and
// marks such as ~ and > change the colour instead of being printed.
struct Greeting {
    BoxTune tune;
    const char* line1;
    const char* line2;
};

// Box 1 (222-6000) to box 22 (222-6021); box 22 is the player's to capture.
constexpr Greeting kGreetings[22] = {
    {BoxTune::None, "Welcome to Manitoba VMS. For information of getting a VMS account",
     "please leave your ~NAME> and ~NUMBER>."},
    {BoxTune::None, "This is Sid & Mary. Please leave your name and number.", ""},
    {BoxTune::None, "Illegal mailbox.", ""},
    {BoxTune::None, "Illegal mailbox.", ""},
    {BoxTune::None, "This is ~Ricky> from ~Canada Cable>. We are here to serve you.",
     "Leave your name & number and I'll get back to you when I can."},
    {BoxTune::None, "~Royal Canadian Phone> is Manitoba's Long-distance Connection!",
     "Dial ~320-0000 2070 >(HELP) for information on RCP."},
    {BoxTune::None, "Yo! This is ~Ace>! Leave yer name er die!", ""},
    {BoxTune::None, "CompuChat is Esquire's ticket to ~FUN>!", "Call 748-2428 and use {FREEPASS> for a free login."},
    {BoxTune::None, "This be de <Rag Wall>.", ""},
    {BoxTune::None, "Illegal mailbox.", ""},
    {BoxTune::Thrashers, "This is the {Thrashers>! We are the `BEST>!", ""},
    {BoxTune::None, "Illegal mailbox.", ""},
    {BoxTune::None, "This is Mr. Victor. Leave your name and Number.", ""},
    {BoxTune::None, "Illegal mailbox.", ""},
    {BoxTune::None, "Illegal mailbox.", ""},
    {BoxTune::None, "This is <Rykker>. All authorized peoples `leave the code>.", "All others.. {BUG OFF>!"},
    {BoxTune::None, "Call `Pirates Cove> at `263-1100>.", ""},
    {BoxTune::None, "Illegal mailbox.", ""},
    {BoxTune::Kman, "Welcome to the KMAN Television outreach center.",
     "Be sure and tune to `Channel 10> this upcoming Thursday night."},
    {BoxTune::None, "Illegal mailbox.", ""},
    {BoxTune::Graveyard, "This is the GRAVEYARD SHIFT!", "`Rykker> and `TIDEPOOL> will give you the number."},
    {BoxTune::None, "", ""},
};

constexpr int kRykkersBox = 16;
// The voice-mail code has its own constant of this name, and the two must agree.
constexpr int kPlayersBox = 22;
constexpr int kPromptRow = 16;

void PlayBoxTune(Game& game, BoxTune tune) {
    switch (tune) {
        case BoxTune::Thrashers: game.tunes.ThrashersTune(); break;
        case BoxTune::Kman: game.tunes.KmanTune(); break;
        case BoxTune::Graveyard: game.tunes.GraveyardTune(); break;
        case BoxTune::None: break;
    }
}

}  // namespace

Next AnswerVoiceCall(Game& game) {
    Console& con = game.console;
    int box = static_cast<int>(game.state.boxNumber);
    con.SetColors(kLightGreen, kBlack);
    std::string line1, line2;
    game.tunes.ConnectTune();
    if (box == kPlayersBox) {
        // line2 stays empty on this path, so only the player's one line is printed.
        line1 = PlayerBoxGreeting(game);
    } else {
        // Boxes count from 1 and the table from 0, so box 16 reads entry 15; a number outside 1 to
        // 22 would read outside the table.
        const Greeting& greeting = kGreetings[box - 1];
        PlayBoxTune(game, greeting.tune);
        line1 = greeting.line1;
        line2 = greeting.line2;
    }
    PrintMarkup(con, line1);
    PrintMarkup(con, line2);
    con.MoveCursor(kPromptRow, 1);
    con.PrintText("Hit 0 to enter security code, or type message now:");
    std::string message = con.ReadLine("");
    // The whole line must be 0, so "00" counts as a message. The test does not depend on which box
    // was called.
    if (message == "0") return Next{EnterSecurityCode};
    // Rykker answers a message that holds the code word anywhere in it.
    if (box == kRykkersBox && UpperCase(message).find("TIDEPOOL") != std::string::npos) {
        con.SetColors(kBrightWhite, kBlack);
        con.PrintLine();
        con.PrintLine("Rykker returns your message. 490-2166.");
    }
    return ToDialer(game);
}

}  // namespace zyran
