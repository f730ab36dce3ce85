/*
 * Decides who answers state.lastNumber: a fixed reply, a voice box, the 320-0000 service or,
 * failing these, the unlisted answers. Replies printed here go straight back to Dialer, while a
 * voice call first leaves its box in state.boxNumber and then hands over to AnswerVoiceCall.
 */
#include "game/number_directory.h"

#include <cmath>
#include <string>

#include "game/dialer.h"
#include "game/game.h"
#include "phone/answering_machines.h"
#include "phone/long_distance.h"

namespace zyran {
namespace {

Next WrongNumber(Game& game) {
    Console& con = game.console;
    con.SetColors(15, 0);
    game.tunes.WrongNumberTune();
    con.PrintLine("Da doo dee.. You dialed a wrong number.");
    return Next{Dialer};
}

Next Unlisted(Game& game);

Next VoiceNumber(Game& game, const std::string& number) {
    // The caller has matched only the first six characters, so a number cut short or typed too
    // long is turned away here.
    if (number.size() != 8) return WrongNumber(game);
    int box = VoiceBoxNumber(number);
    if (box == 0) return WrongNumber(game);
    game.state.boxNumber = static_cast<float>(box);
    return Next{AnswerVoiceCall};
}

Next Unlisted(Game& game) {
    Console& con = game.console;
    con.MoveCursor(20, 1);
    // Cutting off the fraction gives five equal shares for a value from 0 up to 1: 0.65 becomes 3,
    // the man; 0.9 becomes 4, the woman; 0, 1 and 2 are a wrong number.
    int k = static_cast<int>(con.RandomFraction() * 5);
    if (k == 3) {
        con.SetColors(10, 0);
        con.PrintLine("A man says: `Who be dis on de fone?`");
        con.PrintLine("You hang up.");
        return Next{Dialer};
    }
    if (k == 4) {
        con.SetColors(10, 0);
        con.PrintLine("A woman says: `Whaya want ya stoopid kids!' and hangs up.");
        return Next{Dialer};
    }
    return WrongNumber(game);
}

}  // namespace

int VoiceBoxNumber(std::string_view number) {
    if (number.size() < 2) return 0;
    double box = NumberValue(number.substr(number.size() - 2)) + 1;
    // 222-6000 reaches box 1 and 222-6021 box 22; 222-6022 would be 23 and gives 0. The test is
    // negated so that a NaN gives 0 too.
    if (!(box >= 1 && box <= 22)) return 0;
    return static_cast<int>(std::nearbyint(box));
}

Next NumberDirectory(Game& game) {
    Console& con = game.console;
    // A working copy: forwarding changes it, lastNumber stays as typed.
    std::string number = game.state.lastNumber;
    if (number == "446-4001") {
        con.SetColors(15, 0);
        con.PrintLine("duh.. its busy.");
        return Next{Dialer};
    }
    if (number.compare(0, 6, "222-60") == 0) return VoiceNumber(game, number);
    // The boards and chat systems land with their own screens (812-6454,
    // 490-2166, 261-6512, 748-2428); until then they answer as unlisted.
    if (number.compare(0, 8, "320-0000") == 0) return Next{RcpCall};
    // Forwarded to a voice number whose last two digits, 10, lead to box 11.
    if (number == "610-9645") return VoiceNumber(game, "222-6010");
    // 263-1100, 412-5696, (213) 279-5632 and 855-6711 likewise.
    return Unlisted(game);
}

}  // namespace zyran
