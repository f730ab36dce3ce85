/*
 * One chat user's turn is played at a time with chosen random draws, and the line it prints is
 * compared with the text expected. The draws are used up in a fixed order: whether the turn
 * happens, a pause, the chance to speak, and for a reply a second pause, the reply roll and
 * sometimes a number. A user who has not spoken can only give the opening line; after that
 * hasSpoken leads to replies, and the chat memory keeps once-only lines from coming back. Draws
 * and chat memory must be in place before the turn starts.
 */
#include "chat/chatter.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/colors.h"
#include "support/chat_handles.h"
#include "support/headless_game.h"

namespace zyran {
namespace {

// Sides of each user's reply roll, indexed by user number from 1; entry 0 is a filler. They have
// to match the game's rolls, or Reply would land on another line.
constexpr int kSides[11] = {0, 3, 4, 7, 4, 4, 4, 4, 4, 5, 4};

class ChatterTest : public testing::HeadlessGame {
protected:
    ChatterTest() {
        testing::NameChatUsers(game.state);
        game.state.chat.playerHandle = "ACE";
        con.SetViewport(3, 24);
    }
    // One turn on a cleared viewport; what it printed, as shown.
    std::string Turn(int user, std::vector<double> draws) {
        headless.QueueRandom(std::move(draws));
        con.ClearViewport();
        ChatTurn(game, user);
        WaitForAKey();
        EXPECT_EQ(Row(4), "");
        return Row(3);
    }
    // The draws that reach the reply roll, and the roll d (1..sides).
    static std::vector<double> Reply(int user, int d, double number = -1) {
        // The last draw is the middle of the wanted face: roll 2 of 4 gives 1.5 / 4 = 0.375, well
        // away from both edges, 0.25 and 0.5. The third draw, 0.3, is still low enough to bring a
        // reply, while 0.31 is not.
        std::vector<double> draws{0.5, 0.0, 0.3, 0.0, (d - 0.5) / kSides[user]};
        // Below zero means the line needs no number, as a draw itself starts at 0.
        if (number >= 0) draws.push_back(number);
        return draws;
    }
};

constexpr const char* kOpenings[11] = {
    nullptr,
    "Killer: Flam -- Any new codes?",
    "Gran Prix: Ill get you back!",
    "Top*Dog: Quit bickering!  Flam- you get the RCP/LAC right?",
    "Bad Boy: I'm gettin' good with Cosmos, Killer.",
    "Hulkster: I'm the Hulkster!",
    "Flamingo: Dog -- Yeah! 570924168 (RCP)",
    "Rykker: Call my VMS box and use the password `tidepool'.",
    "Trickster: I'll strangle you back!",
    "Missy: >kiss< >kiss< boyz.",
    "Wabbit: Call me! 855-6711.",
};

TEST_F(ChatterTest, EachUserOpensOnceWithAOneInThreeChance) {
    for (int user = 1; user <= 10; ++user) {
        EXPECT_EQ(Turn(user, {0.95}), "") << user;
        // The chance is cut in thirds and the middle one speaks: 0.0 and 0.7 lie outside it, 0.34
        // just inside. A miss ends the turn, even where the draw is low enough for a reply.
        EXPECT_EQ(Turn(user, {0.5, 0.0, 0.0}), "") << user;
        EXPECT_EQ(Turn(user, {0.5, 0.0, 0.7}), "") << user;
        EXPECT_EQ(Turn(user, {0.9, 0.0, 0.34}), kOpenings[user]) << user;
        EXPECT_TRUE(game.state.chat.hasSpoken[user]) << user;
        // Never again: the same draws now lead past the reply chance.
        EXPECT_EQ(Turn(user, {0.5, 0.0, 0.34}), "") << user;
    }
}

// The turns of one user who has spoken, in order, from no reply said.
struct TurnCase {
    int roll;
    const char* line;  // empty: nothing printed
    double number = -1;
};

struct UserCase {
    int user;
    std::vector<TurnCase> turns;
};

// Turns build on the ones before them, so their order matters: an empty line marks a once-only
// reply already used up. Several rolls can share one line, as with user 3, where roll 6 says it
// and 5 and 7 then stay silent. Numbers come from the extra draw: 0.55 over ten values from 90
// gives 95, and 0.999 over fifteen from 93 gives 107.
const UserCase kReplies[] = {
    {1,
     {{1, "Killer: Cosmos is pretty cool... I just started with it."},
      {1, ""},
      {2, "Killer: Hold on...."},
      {3, "Killer: We got the LA Connection working."},
      {3, ""},
      {2, "Killer: Hold on...."}}},
    {2,
     {{1, "Gran Prix: Stop it Tricky!"},
      {1, "Gran Prix: Stop it Tricky!"},
      {2, "Gran Prix: He'll get me... agggh!"},
      {3, "Gran Prix: Hi Missy."},
      {3, ""},
      {4, "Gran Prix: Hi ACE....."},
      {4, ""}}},
    {3,
     {{1, "Top*Dog: Ho humm..."},
      {2, "Top*Dog: Call the Thrashers, ACE."},
      {2, ""},
      {3, "Top*Dog: Whens a -good- hacking BBS gonna go up?"},
      {4, "Top*Dog: Hello ACE"},
      {4, ""},
      {6, "Top*Dog: Whats up, Missy?"},
      {5, ""},
      {7, ""}}},
    {4,
     {{1, "Bad Boy: Lets strange Prix!"},
      {1, "Bad Boy: Wabbit is dumb."},
      {2, "Bad Boy: Have you seen the November `81 Mad?"},
      {2, "Bad Boy: Have you seen the November `81 Mad?"},
      {3, "Bad Boy: Have you seen the new Figures on the Beach album?"},
      {3, "Bad Boy: Wabbit is dumb."},
      {4, "Bad Boy: Wabbit is dumb."}}},
    {5,
     {{1, "Hulkster: Then they screamed `Hulk! Hulk!'..."},
      {1, ""},
      {2, "Hulkster: There will be no stars, to hold us in the sky, tonite...."},
      {3, "Hulkster: Be cool, ACE"},
      {3, "Hulkster: Be cool, ACE"},
      {4, "Hulkster: I hate FOX."}}},
    {6,
     {{1, "Flamingo: I'm glad I use codes. I wouldn't waste money on this..."},
      {1, ""},
      {2, "Flamingo: It sure is sunny!  95  degrees.", 0.55},
      {2, "Flamingo: It sure is sunny!  90  degrees.", 0.0},
      {2, "Flamingo: It sure is sunny!  99  degrees.", 0.999},
      {3, "Flamingo: I'll help....."},
      {4, "Flamingo: Hi ACE"},
      {4, ""}}},
    {7,
     {{1, "Rykker: You're all immature brats!"},
      {1, ""},
      {2, "Rykker: Flam-- wanna switch to ch3?"},
      {3, "Rykker: ==> What has this world turned in to? <=="},
      {4, "Rykker: The cove needs security..."},
      {4, ""}}},
    {8,
     {{1, "Trickster: I swear, I'll rip GP's head off!"},
      {2, "Trickster: Yeah.."},
      {3, "Trickster: I... want...my... M.T.V..!"},
      {3, "Trickster: I... want...my... M.T.V..!"},
      {4, "Trickster: You need to sign up, ACE"},
      {4, ""}}},
    {9,
     {{2, "Missy: Not much..."},
      {1, ""},
      {3, "Missy: Want a HOT date, BadBoy?"},
      {4, "Missy: Listening to Z-Rock  107", 0.999},
      {5, "Missy: Cool name, ACE"},
      {1, ""},
      {3, ""},
      {4, ""},
      {5, ""}}},
    {10,
     {{1, "Wabbit: Call my BBS!"},
      {1, "Wabbit: Call my BBS!"},
      {2, "Wabbit: I said put away the knife!"},
      {2, ""},
      {3, "Wabbit: Bbbbbbaad... bbbbbbaaaaddd.."},
      {4, "Wabbit: Hey ACE, Call my board!"},
      {4, ""}}},
};

TEST_F(ChatterTest, RepliesByRollWithOnceOnlyLinesSaidOnce) {
    for (const UserCase& c : kReplies) {
        // Starts each user with nothing said; the handle goes with the old memory and has to be
        // put back.
        game.state.chat = ChatMemory{};
        game.state.chat.playerHandle = "ACE";
        // Without this the turn would stop at the opening chance and not reach the roll.
        game.state.chat.hasSpoken[c.user] = true;
        for (size_t i = 0; i < c.turns.size(); ++i) {
            const TurnCase& t = c.turns[i];
            EXPECT_EQ(Turn(c.user, Reply(c.user, t.roll, t.number)), t.line) << c.user << " turn " << i;
        }
    }
}

TEST_F(ChatterTest, ASpokenUserRepliesOnlyBelowThePointThree) {
    game.state.chat.hasSpoken[5] = true;
    EXPECT_EQ(Turn(5, {0.5, 0.0, 0.31}), "");
    EXPECT_EQ(Turn(5, {0.95}), "");
    EXPECT_EQ(Turn(5, {0.5, 0.0, 0.3, 0.0, 0.9}), "Hulkster: I hate FOX.");
}

TEST_F(ChatterTest, TheNumbersKeepTheirBlanksAndTheLinesTheirMarkupCharacters) {
    game.state.chat.hasSpoken[9] = true;
    Turn(9, Reply(9, 4, 0.0));
    EXPECT_EQ(Shown().RowText(3).substr(0, 26), "Missy: Listening to Z-Rock");
    EXPECT_EQ(Shown().RowText(3).substr(26, 5), "  93 ");
    // Printed as it stands, in the colours in force.
    con.SetColors(14, 0);
    EXPECT_EQ(Turn(9, {0.5, 0.0, 0.34}), "");
    game.state.chat.hasSpoken[9] = false;
    EXPECT_EQ(Turn(9, {0.5, 0.0, 0.34}), "Missy: >kiss< >kiss< boyz.");
    EXPECT_EQ(Colors(3, 8), (Colours{kYellow, kBlack}));
}

// 3000 + r x 5000 counts before anything, 2000 + r x 4500 before a reply;
// a count is 0.1 ms of the game's clock.
TEST_F(ChatterTest, ThePausesFollowTheirDraws) {
    struct PauseCase {
        bool spoken;
        std::vector<double> draws;
        long counts;
    };
    // Worked through: a draw of 0.5 gives 3000 + 2500 = 5500 counts, and 0.5 before a reply adds
    // 2000 + 2250 = 4250. Fractions are dropped, so 0.9999 gives 7999 and 6499. A turn refused at
    // the first draw takes no time.
    const PauseCase kPauses[] = {
        {false, {0.95}, 0},
        {false, {0.5, 0.0, 0.0}, 3000},
        {false, {0.5, 0.9999, 0.0}, 7999},
        {true, {0.5, 0.5, 0.5}, 5500},
        {true, {0.5, 0.5, 0.2, 0.5, 0.1}, 5500 + 4250},
        {true, {0.5, 0.0, 0.2, 0.9999, 0.1}, 3000 + 6499},
    };
    for (const PauseCase& p : kPauses) {
        game.state.chat.hasSpoken[2] = p.spoken;
        headless.QueueRandom(p.draws);
        double before = headless.Now();
        ChatTurn(game, 2);
        EXPECT_NEAR(headless.Now() - before, p.counts * 0.0001, 1e-6) << p.counts;
    }
}

}  // namespace
}  // namespace zyran
