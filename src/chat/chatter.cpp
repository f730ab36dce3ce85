/*
 * Gives one simulated chat user a turn, which often passes in silence. ChatTurn rolls the dice
 * stage by stage, and any stage can end the turn; a user's first words are a fixed opening, and
 * later ones come from the reply table through Say. What was said is remembered in the game's chat
 * state, by user for openings and by table place for once-only replies, so moving a row in
 * kReplies changes which reply a flag stands for.
 */
#include "chat/chatter.h"

#include <array>
#include <string_view>

#include "game/game.h"
#include "present/prompts.h"

namespace zyran {
namespace {

// What stands between a reply's two texts: nothing, the player's handle,
// or one of the two numbers drawn when the line is said.
enum class Insert { None, Handle, Degrees, Station };

// The defaults let a row with one text stand for a plain reply that may be repeated.
struct Reply {
    std::string_view before;
    Insert insert = Insert::None;
    std::string_view after = "";
    bool once = false;
};

// Names the bare true at the end of a row.
constexpr bool kOnce = true;

// Every reply of every user; a once-only reply's flag is its place here.
constexpr Reply kReplies[] = {
    // Killer: 0-2
    {"Cosmos is pretty cool... I just started with it.", Insert::None, "", kOnce},
    {"Hold on...."},
    {"We got the LA Connection working.", Insert::None, "", kOnce},
    // Gran Prix: 3-6
    {"Stop it Tricky!"},
    {"He'll get me... agggh!"},
    {"Hi Missy.", Insert::None, "", kOnce},
    {"Hi ", Insert::Handle, ".....", kOnce},
    // Top*Dog: 7-11
    {"Ho humm..."},
    {"Call the Thrashers, ", Insert::Handle, ".", kOnce},
    {"Whens a -good- hacking BBS gonna go up?"},
    {"Hello ", Insert::Handle, "", kOnce},
    {"Whats up, Missy?", Insert::None, "", kOnce},
    // Bad Boy: 12-15
    {"Lets strange Prix!", Insert::None, "", kOnce},
    {"Have you seen the November `81 Mad?"},
    {"Have you seen the new Figures on the Beach album?", Insert::None, "", kOnce},
    {"Wabbit is dumb."},
    // Hulkster: 16-19
    {"Then they screamed `Hulk! Hulk!'...", Insert::None, "", kOnce},
    {"There will be no stars, to hold us in the sky, tonite...."},
    {"Be cool, ", Insert::Handle},
    {"I hate FOX."},
    // Flamingo: 20-23
    {"I'm glad I use codes. I wouldn't waste money on this...", Insert::None, "", kOnce},
    {"It sure is sunny! ", Insert::Degrees, " degrees."},
    {"I'll help....."},
    {"Hi ", Insert::Handle, "", kOnce},
    // Rykker: 24-27
    {"You're all immature brats!", Insert::None, "", kOnce},
    {"Flam-- wanna switch to ch3?"},
    {"==> What has this world turned in to? <=="},
    {"The cove needs security...", Insert::None, "", kOnce},
    // Trickster: 28-31
    {"I swear, I'll rip GP's head off!"},
    {"Yeah.."},
    {"I... want...my... M.T.V..!"},
    {"You need to sign up, ", Insert::Handle, "", kOnce},
    // Missy: 32-35
    {"Not much...", Insert::None, "", kOnce},
    {"Want a HOT date, BadBoy?", Insert::None, "", kOnce},
    {"Listening to Z-Rock ", Insert::Station, "", kOnce},
    {"Cool name, ", Insert::Handle, "", kOnce},
    // Wabbit: 36-39
    {"Call my BBS!"},
    {"I said put away the knife!", Insert::None, "", kOnce},
    {"Bbbbbbaad... bbbbbbaaaaddd..", Insert::None, "", kOnce},
    {"Hey ", Insert::Handle, ", Call my board!", kOnce},
};
// Stops the build when a reply is added or removed without changing kChatReplies to match.
static_assert(std::size(kReplies) == kChatReplies);


void Say(Game& game, int user, int index) {
    Console& con = game.console;
    ChatMemory& chat = game.state.chat;
    const Reply& reply = kReplies[index];
    // Marked only here, when the line is really said; a roll that ends in silence uses nothing up.
    if (reply.once) chat.said[index] = true;
    // Printed as they stand: a backquote here is not markup.
    con.PrintText(game.state.chatHandles[user]);
    con.PrintText(reply.before);
    switch (reply.insert) {
        case Insert::None: break;
        case Insert::Handle: con.PrintText(chat.playerHandle); break;
        case Insert::Degrees: con.PrintNumber(90 + con.RandomPick(10), false); break;
        case Insert::Station: con.PrintNumber(93 + con.RandomPick(15), false); break;
    }
    con.PrintLine(reply.after);
}

}  // namespace

void ChatTurn(Game& game, int user) {
    Console& con = game.console;
    ChatMemory& chat = game.state.chat;
    // Users count from 1: user 3 is kChatUsers[2], while chatHandles and hasSpoken are indexed by
    // the user number itself.
    const ChatUser& who = kChatUsers[user - 1];
    // About one turn in ten ends here, before any pause.
    if (con.RandomFraction() > 0.9) return;
    // With a fraction from 0 to 1 the pause runs from 3000 to 8000 counts.
    PauseCounts(con, static_cast<long>(con.RandomFraction() * 5000 + 3000));
    // Until the opening has been said the user says nothing else; a failed roll leaves it for a
    // later turn.
    if (!chat.hasSpoken[user]) {
        if (con.RandomPick(3) != 1) return;
        con.PrintText(game.state.chatHandles[user]);
        chat.hasSpoken[user] = true;
        con.PrintLine(who.opening);
        return;
    }
    // Together with the first roll, 0.9 times 0.3 lets about 27 turns in 100 get as far as a
    // reply.
    if (con.RandomFraction() > 0.3) return;
    PauseCounts(con, static_cast<long>(con.RandomFraction() * 4500 + 2000));
    // The roll picks a place in the user's own list, and the number found there is the reply's
    // place in kReplies.
    int index = who.rolls[con.RandomPick(who.sides)];
    if (kReplies[index].once && chat.said[index]) {
        if (who.fallback == ChatUser::kNoReply) return;
        // The fallback is said without a look at its own flag, so a once-only reply named as
        // fallback could be repeated.
        index = who.fallback;
    }
    Say(game, user, index);
}

}  // namespace zyran
