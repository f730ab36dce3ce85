/*
 * Runs the player's side of the voice mail: trying a security code, capturing box 22 and checking
 * it for messages. The state of the box lives in boxCode, which is kBoxFree while nobody holds it,
 * the player's four characters after CaptureBox, and kBoxRead once CheckBox has shown a message.
 * EnterSecurityCode leads to CaptureBox by luck, and PlayerBoxGreeting runs CheckBox once the box
 * is taken.
 */
#include "phone/voice_mail.h"

#include "console/colors.h"
#include "game/calls.h"
#include "game/game.h"
#include "present/prompts.h"

namespace zyran {
namespace {

struct BoxMessage {
    const char* line1;
    // Null for a message of one line; CheckBox then skips it, so no blank row appears.
    const char* line2;
};

// Printed as they stand: their quotes and backquotes are not markup.
constexpr BoxMessage kBoxMessages[5] = {
    {"Don't lose faith, my friend! (Call RED-DECK!)", nullptr},
    {"Call COSMOS at 412-5696! Use `COPPER!KAY'. It's fun to hack!", nullptr},
    {"Rykker says: You hacked it out, eh? Good job.", "  Call Graveyard Shift at 490-2166."},
    {"Flamingo says: Call L.A. Connection.", "  Opus (whose real name is QUILL) is cool."},
    {"If you didn't know, RED-DECK can be a great source of info (Thats the password)", nullptr},
};

constexpr int kPlayersBox = 22;

}  // namespace

std::string PlayerBoxGreeting(Game& game) {
    if (game.state.boxCode != kBoxFree) CheckBox(game);
    return game.state.boxMessage;
}

void CheckBox(Game& game) {
    Console& con = game.console;
    con.PrintLine();
    con.PrintText("You check your VMS box... ");
    int chance = con.RandomPick(51);
    // Picks start at 0, as the table index below relies on, so 5 of the 51 values bring a further
    // message, about one check in ten. A newly captured box still holds the player's code and
    // fails this test, so its first check finds a message.
    if (game.state.boxCode == kBoxRead && chance >= 5) {
        con.PrintLine("it's empty.");
        con.PrintLine();
        return;
    }
    con.PrintLine("There is a message!");
    con.PrintLine();
    // Overwrites the player's code. The box still counts as captured, because this mark differs
    // from kBoxFree.
    game.state.boxCode = kBoxRead;
    con.SetColors(kBrightWhite, kBlack);
    const BoxMessage& message = kBoxMessages[con.RandomPick(5)];
    con.PrintLine(message.line1);
    if (message.line2) con.PrintLine(message.line2);
    con.SetColors(kLightGreen, kBlack);
    con.PrintLine();
}

Next EnterSecurityCode(Game& game) {
    Console& con = game.console;
    if (game.state.boxCode != kBoxFree) {
        con.PrintLine("The mailbox is yours!!!!");
        return ToDialer(game);
    }
    con.PrintText("Enter 4 number security code (i.e. 4910):  ");
    con.PrintLine(con.ReadKey(4));
    con.PrintLine();
    // Any four keys will do; at the empty box luck decides, 1 in 10.
    if (game.state.boxNumber == kPlayersBox && con.RandomPick(10) == 4) return Next{CaptureBox};
    con.MoveCursor(20, 20);
    con.SetColors(kRed, kBrightWhite);
    con.PrintLine("Illegal Security Code!");
    return ToDialer(game);
}

Next CaptureBox(Game& game) {
    Console& con = game.console;
    do {
        con.ClearViewport();
        game.tunes.TriumphTune();
        con.PrintLine("Congratulations! You captured the empty VMS box (222-6021).");
        con.PrintLine("Enter an outgoing message only one line long:");
        // AnswerVoiceCall prints this text through PrintMarkup, so marks typed here colour the
        // greeting, and a } makes it wait for a key.
        game.state.boxMessage = con.ReadLine("", TypedQuotes::AsApostrophes);
    } while (game.state.boxMessage.empty());
    do {
        con.MoveCursor(10, 1);
        con.PrintText("Enter a 4-number security code for your box:  ");
        // Storing something other than kBoxFree is what makes the box taken. Only the length is
        // tested, so letters pass too; a wrong length asks again on the same row.
        game.state.boxCode = con.ReadLine("", TypedQuotes::AsApostrophes);
    } while (game.state.boxCode.size() != 4);
    con.PrintLine("The VMS box is yours until the operator finds out...");
    return ToDialer(game);
}

}  // namespace zyran
