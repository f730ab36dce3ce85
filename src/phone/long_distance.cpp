/*
 * Handles a call placed through the carrier: it takes the code out of the dialled line and turns
 * it into the next step of the game. RcpCall gets the code from CallingCode and either complains
 * and goes back to the dialer, or returns the function that comes next, such as TapedMessage or
 * TracedCall, without running it itself.
 */
#include "phone/long_distance.h"

#include <cmath>
#include <cstdint>

#include "console/colors.h"
#include "game/calls.h"
#include "game/endings.h"
#include "game/game.h"
#include "present/prompts.h"

namespace zyran {
namespace {

// The greeting of box 6 tells callers to dial this one.
constexpr long kInformationCode = 2070;
constexpr long kConnectCode = 570924168;
constexpr long kTraceCode = 292730645;
constexpr long kBustCode = 801457936;
constexpr char kLaConnection[] = "(213) 279-5632";

constexpr PlacedLine kTapedMessage[] = {
    {4, 1, "A taped message says:"},
    {6, 6, "   Royal Canadian Phone offers the best quality and service to the"},
    {7, 6, "Manitoba and Alberta areas. We offer HALF PRICE long distance, to"},
    {8, 6, "anywhere in the world! When you sign up, you recieve a 9-digit code."},
    {9, 6, "Dial 320-0000, then the code, and then the number you are dialing."},
    {11, 10, "Call 222-6005 and leave your name & number to become a RCP user."},
};

// Sets no colours of its own: RcpCall sets light green before returning it.
Next TapedMessage(Game& game) {
    Console& con = game.console;
    con.ClearViewport();
    PrintLinesAt(con, kTapedMessage);
    return ToDialer(game);
}

Next TracedCall(Game& game) {
    Console& con = game.console;
    con.ClearViewport();
    game.tunes.BustedTune();
    con.SetColors(kRed, kBlack);
    con.MoveCursor(10, 10);
    con.PrintLine("Call being traced. We know who you are.");
    con.PrintLine("                   -) Click (-");
    return ToDialer(game);
}

}  // namespace

std::optional<long> CallingCode(std::string_view entry) {
    // The carrier's number, 320-0000, fills 8 characters, so a line with nothing after it gives 0,
    // which RcpCall reports as a missing code.
    if (entry.size() < 9) return 0;
    double value = std::nearbyint(NumberValue(entry.substr(8)));
    // Written as a negated range so that a NaN, which fails both comparisons, is turned away too.
    // It has to come before the cast, since converting a double that does not fit is undefined.
    if (!(value >= INT32_MIN && value <= INT32_MAX)) return std::nullopt;
    return static_cast<long>(value);
}

Next RcpCall(Game& game) {
    Console& con = game.console;
    std::optional<long> code = CallingCode(game.state.lastNumber);
    if (code && *code < 1) {
        PrintMarkup(con, ">A voice says: Missing code operand.");
        return ToDialer(game);
    }
    con.SetColors(kLightGreen, kBlack);
    if (!code) {
        // A code past 32 bits (the connect code with the distant number's
        // digits run on) is no code at all.
        con.PrintLine("A voice says: Invalid code operand");
        return ToDialer(game);
    }
    switch (*code) {
        case kInformationCode: return Next{TapedMessage};
        case kConnectCode:
            // Replaced before ToNumberDirectory is called, so whatever reads lastNumber from then
            // on finds the distant number, not the typed line.
            game.state.lastNumber = kLaConnection;
            return ToNumberDirectory(game);
        case kTraceCode: return Next{TracedCall};
        case kBustCode: return Next{Busted};
        default:
            con.PrintLine("A voice says: Invalid code operand");
            return ToDialer(game);
    }
}

}  // namespace zyran
