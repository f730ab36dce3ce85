#include "chat/compuchat.h"

#include "chat/chatter.h"
#include "console/colors.h"
#include "game/game.h"
#include "present/text.h"

namespace zyran {
namespace {

constexpr float kGuestUsed = 8;
constexpr size_t kMaxHandle = 12;
constexpr double kWarningSeconds = 30;

Next TimeIsUp(Game& game);

// The time is looked at only between passes: a pass once begun runs to
// its end. No key is read: the player only watches.
Next ChatLoop(Game& game) {
    Console& con = game.console;
    while (!(con.Now() > game.state.chat.chatEnd))
        for (int user = 1; user <= 10; ++user) ChatTurn(game, user);
    return Next{TimeIsUp};
}

Next TimeIsUp(Game& game) {
    Console& con = game.console;
    ChatMemory& chat = game.state.chat;
    if (!chat.loggedOffWarned) {
        con.SetColors(kRed, kBlack);
        con.PrintLine(" ** A registered user wants to use the system! **");
        con.PrintLine(" ** Logging you off in 30 seconds! **");
        con.SetColors(kYellow, kBlack);
        chat.chatEnd = con.Now() + kWarningSeconds;
        chat.loggedOffWarned = true;
        return Next{ChatLoop};
    }
    // What the player typed into the chat was read by no one: it must not
    // dial, quit or answer a prompt once the session is over.
    con.DiscardTypedKeys();
    con.PrintLine();
    con.SetColors(kRed, kBlack);
    con.PrintLine("Time is up...");
    // The notes already queued play out under the dialer.
    con.DisableMusicRefill();
    return HangUp(game);
}

Next ChooseHandle(Game& game) {
    Console& con = game.console;
    ChatMemory& chat = game.state.chat;
    for (;;) {
        con.MoveCursor(18, 1);
        chat.playerHandle = UpperCase(con.ReadField("What is your HANDLE: "));
        if (!chat.playerHandle.empty() && chat.playerHandle.size() <= kMaxHandle) break;
        con.PrintLine();
        con.PrintLine("Illegal handle. Must be between 1 and 12 characters.");
    }
    con.EnableMusicRefill();
    con.SetMusicRefill(2, [&tunes = game.tunes] { tunes.CompuChatRefill(); });
    // Holds the game while the queue fills: the log-in line comes only once
    // the chat music is well under way.
    game.tunes.CompuChatTune();
    con.ClearScreen();
    con.PrintLine();
    con.PrintLine("** " + chat.playerHandle + " Logging In at " + con.TimeText() + " **");
    chat.chatStart = con.Now();
    chat.chatEnd = chat.chatStart + 20 + static_cast<int>(con.RandomFraction() * 20);
    return Next{ChatLoop};
}

}  // namespace

Next CompuChatLogin(Game& game) {
    Console& con = game.console;
    con.SetColors(kYellow, kBlack);
    con.ClearScreen();
    con.MoveCursor(4, 1);
    con.PrintLine("Welcome to Compu-Chat.");
    con.MoveCursor(10, 1);
    std::string password = UpperCase(con.ReadField("Enter account password:"));
    if (password != "FREEPASS") {
        con.PrintLine("Wrong account password.");
        return HangUp(game);
    }
    if (game.state.guestUsedFlag == kGuestUsed) {
        con.PrintLine("FREEPASS already used!");
        return HangUp(game);
    }
    con.PrintLine();
    // Used from this moment, whatever happens next.
    game.state.guestUsedFlag = kGuestUsed;
    con.PrintLine("Welcome to CompuChat, GUESTUSER. You will have about 10 minutes to watch.");
    con.PrintLine("You cannot use this GUEST password again.");
    con.PrintLine("For information on joining, call 222-6007.");
    return Next{ChooseHandle};
}

}  // namespace zyran
