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

struct Reply {
    std::string_view before;
    Insert insert = Insert::None;
    std::string_view after = "";
    bool once = false;
};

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
static_assert(std::size(kReplies) <= std::tuple_size_v<decltype(ChatMemory::said)>);

constexpr int kNoReply = -1;

struct User {
    std::string_view opening;
    int sides;
    // The reply for each roll 1..sides, as a place in kReplies.
    std::array<int, 7> rolls;
    // Said instead of a once-only reply that was said before (Bad Boy).
    int fallback = kNoReply;
};

constexpr User kUsers[10] = {
    {"Flam -- Any new codes?", 3, {0, 1, 2}},
    {"Ill get you back!", 4, {3, 4, 5, 6}},
    {"Quit bickering!  Flam- you get the RCP/LAC right?", 7, {7, 8, 9, 10, 11, 11, 11}},
    {"I'm gettin' good with Cosmos, Killer.", 4, {12, 13, 14, 15}, 15},
    {"I'm the Hulkster!", 4, {16, 17, 18, 19}},
    {"Dog -- Yeah! 570924168 (RCP)", 4, {20, 21, 22, 23}},
    {"Call my VMS box and use the password `tidepool'.", 4, {24, 25, 26, 27}},
    {"I'll strangle you back!", 4, {28, 29, 30, 31}},
    {">kiss< >kiss< boyz.", 5, {32, 32, 33, 34, 35}},
    {"Call me! 855-6711.", 4, {36, 37, 38, 39}},
};

int Draw(Console& con, int n) { return static_cast<int>(con.RandomFraction() * n); }

void Say(Game& game, int user, int index) {
    Console& con = game.console;
    ChatMemory& chat = game.state.chat;
    const Reply& reply = kReplies[index];
    if (reply.once) chat.said[index] = true;
    // Printed as they stand: a backquote here is not markup.
    con.PrintText(game.state.chatHandles[user]);
    con.PrintText(reply.before);
    switch (reply.insert) {
        case Insert::None: break;
        case Insert::Handle: con.PrintText(chat.playerHandle); break;
        case Insert::Degrees: con.PrintNumber(90 + Draw(con, 10), false); break;
        case Insert::Station: con.PrintNumber(93 + Draw(con, 15), false); break;
    }
    con.PrintLine(reply.after);
}

}  // namespace

void ChatTurn(Game& game, int user) {
    Console& con = game.console;
    ChatMemory& chat = game.state.chat;
    const User& who = kUsers[user - 1];
    if (con.RandomFraction() > 0.9) return;
    PauseCounts(con, static_cast<long>(con.RandomFraction() * 5000 + 3000));
    if (!chat.hasSpoken[user]) {
        if (Draw(con, 3) != 1) return;
        con.PrintText(game.state.chatHandles[user]);
        chat.hasSpoken[user] = true;
        con.PrintLine(who.opening);
        return;
    }
    if (con.RandomFraction() > 0.3) return;
    PauseCounts(con, static_cast<long>(con.RandomFraction() * 4500 + 2000));
    int index = who.rolls[Draw(con, who.sides)];
    if (kReplies[index].once && chat.said[index]) {
        if (who.fallback == kNoReply) return;
        index = who.fallback;
    }
    Say(game, user, index);
}

}  // namespace zyran
