/*
 * Follows the box at 222-6021 from free to captured to checked, with boxCode as the state that
 * decides how a call goes. While it is free, a security code can win it on a random draw; the
 * winner then sets a greeting and a code. Later calls check for messages before the greeting, and
 * the first check changes boxCode to kBoxRead, after which messages become rare. Queued random
 * values make each draw predictable, and typed scripts carry the calls through the prompts.
 */
#include "phone/voice_mail.h"

#include <gtest/gtest.h>

#include "console/colors.h"
#include "exchange/dialer.h"
#include "support/headless_game.h"

namespace zyran {
namespace {

class VoiceMailTest : public testing::HeadlessGame {
protected:
    VoiceMailTest() {
        game.state.boxMessage = "Welcome: MAILBOX 21";
        // The tests start from a free box; those about a captured one overwrite this before
        // calling.
        game.state.boxCode = kBoxFree;
    }
};

TEST_F(VoiceMailTest, TheEmptyBoxRefusesTheCodeNineTimesInTen) {
    // 0.39 is a losing draw, while the 0.45 used in the capture tests wins.
    headless.QueueRandom({0.39});
    // No Enter follows the code: the fourth character completes it, and letters are accepted as
    // well as digits.
    EXPECT_FALSE(Call("222-6021", "0\rabcd"));
    EXPECT_EQ(Row(17), "Enter 4 number security code (i.e. 4910):  abcd");
    EXPECT_EQ(Row(18), "");
    EXPECT_EQ(ColumnOf(20, "Illegal Security Code!"), 20);
    EXPECT_EQ(Colors(20, 20), (Colours{kRed, kWhite}));
    EXPECT_EQ(game.state.boxCode, kBoxFree);
}

TEST_F(VoiceMailTest, OtherBoxesNeverDrawAndNeverCapture) {
    headless.QueueRandom({0.45});
    EXPECT_FALSE(Call("222-6005", "0\r4910"));
    EXPECT_EQ(ColumnOf(20, "Illegal Security Code!"), 20);
    // Reading back the queued value proves that the call consumed no random number.
    EXPECT_DOUBLE_EQ(con.RandomFraction(), 0.45);
}

TEST_F(VoiceMailTest, TheLuckyDrawCapturesTheBox) {
    headless.QueueRandom({0.45});
    size_t before = 0;
    headless.OnKeyWait([&] {
        if (Row(3) == "Congratulations! You captured the empty VMS box (222-6021)." && before == 0)
            before = headless.tones().size();
    });
    // After the winning attempt come the greeting and three tries at a code: 123 is too short,
    // 12345 too long, and AB|d has the required four characters, which need not be digits.
    EXPECT_FALSE(Call("222-6021", "0\r1234" "Call me, \"Rykker\"!\r" "123\r" "12345\r" "AB|d\r"));
    EXPECT_EQ(Row(3), "Congratulations! You captured the empty VMS box (222-6021).");
    EXPECT_EQ(Row(4), "Enter an outgoing message only one line long:");
    // Typed quotes turn into apostrophes as they are typed.
    EXPECT_EQ(Row(5), "Call me, 'Rykker'!");
    EXPECT_EQ(game.state.boxMessage, "Call me, 'Rykker'!");
    EXPECT_EQ(game.state.boxCode, "AB|d");
    // The code prompt stays on row 10 until a code of four characters.
    EXPECT_EQ(Row(10), "Enter a 4-number security code for your box:  AB|d5");
    EXPECT_EQ(Row(11), "The VMS box is yours until the operator finds out...");
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
}

TEST_F(VoiceMailTest, AnEmptyOutgoingMessageRepeatsTheWholeCaptureScreen) {
    headless.QueueRandom({0.45});
    EXPECT_FALSE(Call("222-6021", "0\r1234" "\r"));
    // Connect tune, the triumph tune twice.
    EXPECT_EQ(headless.tones().size(), 5u + 10u + 10u);
    EXPECT_EQ(Row(3), "Congratulations! You captured the empty VMS box (222-6021).");
    EXPECT_EQ(Row(5), "");
}

// With a code set by the player, a lone zero skips the security prompt on the player's own box and
// on others alike.
TEST_F(VoiceMailTest, OnceCapturedZeroAnywhereSaysTheMailboxIsYours) {
    game.state.boxCode = "4910";
    for (const char* box : {"222-6002", "222-6021"}) {
        headless.QueueRandom({0.9, 0.0});
        EXPECT_FALSE(Call(box, "0\r")) << box;
        EXPECT_NE(RowOf("The mailbox is yours!!!!"), 0) << box;
        EXPECT_EQ(RowOf("Enter 4 number security code (i.e. 4910):"), 0) << box;
    }
}

struct CheckCase {
    const char* code;
    // The first draw decides whether a message is waiting, the second picks one of five; the picks
    // in the table sit at the start of each fifth, from 0.0 to 0.8.
    double chance;
    double pick;
    const char* first;
    const char* second;
};

TEST_F(VoiceMailTest, TheBoxCheckComesBeforeTheGreeting) {
    constexpr CheckCase kChecks[] = {
        // A first check after the capture always finds a message.
        {"1234", 0.99, 0.0, "Don't lose faith, my friend! (Call RED-DECK!)", ""},
        {"1234", 0.5, 0.2, "Call COSMOS at 412-5696! Use `COPPER!KAY'. It's fun to hack!", ""},
        {"\\?/`", 0.05, 0.4, "Rykker says: You hacked it out, eh? Good job.", "  Call Graveyard Shift at 490-2166."},
        {"\\?/`", 0.09, 0.6, "Flamingo says: Call L.A. Connection.", "  Opus (whose real name is QUILL) is cool."},
        {"\\?/`", 0.0, 0.8, "If you didn't know, RED-DECK can be a great source of info (Thats the password)", ""},
    };
    for (const CheckCase& c : kChecks) {
        // Each check leaves kBoxRead behind, so the code has to be set again for every row.
        game.state.boxCode = c.code;
        game.state.boxMessage = "My own box";
        headless.QueueRandom({c.chance, c.pick});
        EXPECT_FALSE(Call("222-6021", "")) << c.first;
        EXPECT_EQ(Row(6), "") << c.first;
        EXPECT_EQ(Row(7), "You check your VMS box... There is a message!") << c.first;
        EXPECT_EQ(Row(8), "") << c.first;
        EXPECT_EQ(Row(9), c.first);
        EXPECT_EQ(Colors(9, 1), (Colours{kBrightWhite, kBlack})) << c.first;
        // The greeting follows the message after one blank row: on row 11 after a one-line
        // message, on row 12 after two lines.
        int next = 10;
        if (*c.second) {
            EXPECT_EQ(Row(next++), c.second);
        }
        EXPECT_EQ(Row(next), "") << c.first;
        EXPECT_EQ(Row(next + 1), "My own box") << c.first;
        EXPECT_EQ(Colors(next + 1, 1), (Colours{kLightGreen, kBlack})) << c.first;
        EXPECT_EQ(game.state.boxCode, kBoxRead);
        headless.Type("\r");
        EXPECT_FALSE(Run(Next{Dialer}));
    }
}

TEST_F(VoiceMailTest, LaterChecksAreMostlyEmpty) {
    game.state.boxCode = kBoxRead;
    game.state.boxMessage = "Mine";
    // 5.0 / 51 is about 0.098, just above the 0.09 that still finds a message in the table above.
    headless.QueueRandom({5.0 / 51});
    EXPECT_FALSE(Call("222-6021", ""));
    EXPECT_EQ(Row(7), "You check your VMS box... it's empty.");
    EXPECT_EQ(Row(8), "");
    EXPECT_EQ(Row(9), "Mine");
}

TEST_F(VoiceMailTest, AFourBarCodeMakesTheBoxFreeAgain) {
    game.state.boxCode = "||||";
    game.state.boxMessage = "x";
    EXPECT_FALSE(Call("222-6021", ""));
    // A greeting on row 6 means that no check ran, since a check prints on row 7 and moves the
    // greeting to row 9 or below.
    EXPECT_EQ(Row(6), "x");
}

TEST_F(VoiceMailTest, TheOutgoingMessageIsMarkupSoABraceWaits) {
    game.state.boxCode = kBoxRead;
    game.state.boxMessage = "Hi}there";
    headless.QueueRandom({0.99});
    EXPECT_FALSE(Call("222-6021", ""));
    // The closing brace pauses the output for a key. None is queued, so the rest of the text never
    // appears.
    EXPECT_EQ(Row(9), "Hi");
}

TEST_F(VoiceMailTest, TheCapturedBoxIsSavedWithTheGame) {
    headless.QueueRandom({0.45});
    EXPECT_FALSE(Call("222-6021", "0\rxxxx" "Gone fishing, back at 5\r" "9876\r"));
    headless.Type(" QUIT\r ");
    EXPECT_TRUE(Run(Next{Dialer}));
    // Message and code must stand on consecutive lines, each in double quotes, which also keep the
    // comma inside the message.
    EXPECT_NE(dir.Read("ZYRAN47.DAT").find("\"Gone fishing, back at 5\"\r\n\"9876\"\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zyran
