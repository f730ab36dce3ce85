/*
 * Turns the number last dialed into the step that answers it. NumberDirectory walks a fixed table
 * and returns the entry of the first listing that holds, or Unlisted; it only names the step, and
 * the answer plays when that Next is followed. Voice entries work out a box, leave it in
 * game.state.boxNumber and pass on to AnswerVoiceCall, so the box must be set before they return.
 * The dead ends print their line and go back to the Dialer.
 */
#include "exchange/number_directory.h"

#include <cmath>
#include <string>

#include "bbs/cosmos.h"
#include "bbs/graveyard_shift.h"
#include "bbs/hackers_haven.h"
#include "bbs/lunas_plaza.h"
#include "bbs/pirates_cove.h"
#include "bbs/rock_a_long.h"
#include "chat/compuchat.h"
#include "chat/la_connection.h"
#include "console/colors.h"
#include "exchange/dialer.h"
#include "game/game.h"
#include "phone/answering_machines.h"
#include "phone/long_distance.h"

namespace zyran {
namespace {

Next WrongNumber(Game& game) {
    Console& con = game.console;
    con.SetColors(kBrightWhite, kBlack);
    game.tunes.WrongNumberTune();
    con.PrintLine("Da doo dee.. You dialed a wrong number.");
    return Next{Dialer};
}

Next BusyLine(Game& game) {
    Console& con = game.console;
    con.SetColors(kBrightWhite, kBlack);
    con.PrintLine("duh.. its busy.");
    return Next{Dialer};
}

// Where a voice number goes, by the answering machines' rules: exactly
// eight characters, and a box from the last two. A bad one answers at the
// cursor, not at row 20.
Next ToVoiceBox(Game& game, std::string_view number) {
    // VoiceBoxNumber looks at the last two characters alone, so the length has to be tested here:
    // the prefix listing also lets through "222-60105", whose ending 05 would otherwise reach box
    // 6.
    if (number.size() != 8) return Next{WrongNumber};
    int box = VoiceBoxNumber(number);
    if (box == 0) return Next{WrongNumber};
    game.state.boxNumber = static_cast<float>(box);
    return Next{AnswerVoiceCall};
}

Next VoiceNumber(Game& game) { return ToVoiceBox(game, game.state.lastNumber); }

// The Thrashers forward their old number; lastNumber (and F3) keep it.
Next ForwardedToThrashers(Game& game) { return ToVoiceBox(game, "222-6010"); }

Next Unlisted(Game& game) {
    Console& con = game.console;
    // Placed before the pick, because WrongNumber sets no position of its own and prints wherever
    // the cursor was left.
    con.MoveCursor(20, 1);
    int k = con.RandomPick(5);
    if (k == 3) {
        con.SetColors(kLightGreen, kBlack);
        con.PrintLine("A man says: `Who be dis on de fone?`");
        con.PrintLine("You hang up.");
        return Next{Dialer};
    }
    if (k == 4) {
        con.SetColors(kLightGreen, kBlack);
        con.PrintLine("A woman says: `Whaya want ya stoopid kids!' and hangs up.");
        return Next{Dialer};
    }
    return Next{WrongNumber};
}

// Prefix accepts whatever follows the text, so "320-0000" with more digits behind it still reaches
// RcpCall.
enum class Match { Whole, Prefix };

struct Listing {
    std::string_view text;
    Match match;
    Next::Entry answer;

    // substr cuts to what is there, so a number shorter than the prefix, even an empty one,
    // compares unequal and does not throw.
    bool Holds(std::string_view number) const {
        return match == Match::Whole ? number == text : number.substr(0, text.size()) == text;
    }
};

// Tested in this order; the first that holds answers. Anything else is
// unlisted.
constexpr Listing kListings[] = {
    {"446-4001", Match::Whole, BusyLine},
    {"222-60", Match::Prefix, VoiceNumber},
    {"812-6454", Match::Whole, HackersHaven},
    {"320-0000", Match::Prefix, RcpCall},
    {"490-2166", Match::Whole, GraveyardShift},
    {"261-6512", Match::Whole, LunasPlaza},
    {"748-2428", Match::Whole, CompuChatLogin},
    {"610-9645", Match::Whole, ForwardedToThrashers},
    {"263-1100", Match::Whole, PiratesCove},
    {"412-5696", Match::Whole, Cosmos},
    {"(213) 279-5632", Match::Whole, LaConnection},
    {"855-6711", Match::Whole, RockALong},
};

}  // namespace

int VoiceBoxNumber(std::string_view number) {
    // With fewer than two characters, size() - 2 would wrap round to a huge position and substr
    // would throw.
    if (number.size() < 2) return 0;
    double box = NumberValue(number.substr(number.size() - 2)) + 1;
    // Endings 00 to 21 give boxes 1 to 22: "222-6010" gives 10 + 1 = 11, while an ending of 22
    // gives 23 and is refused. Written as a negated range so that a NaN, which fails both
    // comparisons, is refused too.
    if (!(box >= 1 && box <= 22)) return 0;
    return static_cast<int>(std::nearbyint(box));
}

Next NumberDirectory(Game& game) {
    for (const Listing& listing : kListings)
        if (listing.Holds(game.state.lastNumber)) return Next{listing.answer};
    return Next{Unlisted};
}

}  // namespace zyran
