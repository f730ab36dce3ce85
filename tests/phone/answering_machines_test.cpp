/*
 * Dials voice boxes on a headless game and checks what the caller sees and hears: greeting rows,
 * colours, tones, and what the text typed at the prompt leads to. The fixture fixes the state of
 * the one box whose greeting comes from the game state, a table drives the greeting test, and the
 * later tests cover markup colours, tune timing, the code-word reply and the way to the security
 * code. Tones pile up in one recorder across calls, so a looped check has to compare the count
 * before and after each call.
 */
#include "phone/answering_machines.h"

#include <gtest/gtest.h>

#include "console/colors.h"
#include "exchange/dialer.h"
#include "support/headless_game.h"
#include "support/save_files.h"

namespace zyran {
namespace {

class VoiceCallTest : public testing::HeadlessGame {
protected:
    VoiceCallTest() {
        // The 222-6021 row of the table expects exactly this text, because that box speaks
        // whatever boxMessage holds.
        game.state.boxMessage = "Welcome: MAILBOX 21";
        // With four bars as the code, 222-6021 greets on row 6 like the other boxes; a captured
        // box would first print its message check and push the greeting lower.
        game.state.boxCode = "||||";
    }
};

// Voice boxes answer with their greetings: number, tune notes after the
// connect tune's five, and the greeting rows as they read.
struct BoxCase {
    const char* number;
    size_t tuneNotes;
    const char* line1;
    // An empty string means that row 7 must stay blank.
    const char* line2;
};

constexpr BoxCase kBoxes[] = {
    {"222-6000", 0, "Welcome to Manitoba VMS. For information of getting a VMS account",
     "please leave your NAME and NUMBER."},
    {"222-6001", 0, "This is Sid & Mary. Please leave your name and number.", ""},
    {"222-6002", 0, "Illegal mailbox.", ""},
    {"222-6003", 0, "Illegal mailbox.", ""},
    {"222-6004", 0, "This is Ricky from Canada Cable. We are here to serve you.",
     "Leave your name & number and I'll get back to you when I can."},
    {"222-6005", 0, "Royal Canadian Phone is Manitoba's Long-distance Connection!",
     "Dial 320-0000 2070 (HELP) for information on RCP."},
    {"222-6006", 0, "Yo! This is Ace! Leave yer name er die!", ""},
    {"222-6007", 0, "CompuChat is Esquire's ticket to FUN!", "Call 748-2428 and use FREEPASS for a free login."},
    {"222-6008", 0, "This be de Rag Wall.", ""},
    {"222-6009", 0, "Illegal mailbox.", ""},
    {"222-6010", 5, "This is the Thrashers! We are the BEST!", ""},
    {"222-6011", 0, "Illegal mailbox.", ""},
    {"222-6012", 0, "This is Mr. Victor. Leave your name and Number.", ""},
    {"222-6013", 0, "Illegal mailbox.", ""},
    {"222-6014", 0, "Illegal mailbox.", ""},
    {"222-6015", 0, "This is Rykker. All authorized peoples leave the code.", "All others.. BUG OFF!"},
    {"222-6016", 0, "Call Pirates Cove at 263-1100.", ""},
    {"222-6017", 0, "Illegal mailbox.", ""},
    {"222-6018", 6, "Welcome to the KMAN Television outreach center.",
     "Be sure and tune to Channel 10 this upcoming Thursday night."},
    {"222-6019", 0, "Illegal mailbox.", ""},
    {"222-6020", 4, "This is the GRAVEYARD SHIFT!", "Rykker and TIDEPOOL will give you the number."},
    {"222-6021", 0, "Welcome: MAILBOX 21", ""},
    {"610-9645", 5, "This is the Thrashers! We are the BEST!", ""},
};

TEST_F(VoiceCallTest, EveryBoxAnswersWithItsTuneGreetingAndPrompt) {
    for (const BoxCase& box : kBoxes) {
        size_t before = headless.tones().size();
        EXPECT_FALSE(Call(box.number)) << box.number;
        // The connect tune always adds five, so 222-6018 with its six notes must add 11.
        EXPECT_EQ(headless.tones().size() - before, 5 + box.tuneNotes) << box.number;
        EXPECT_EQ(Row(6), box.line1) << box.number;
        int promptRow = 16;
        if (*box.line2) {
            EXPECT_EQ(Row(7), box.line2) << box.number;
        } else {
            EXPECT_EQ(Row(7), "") << box.number;
        }
        EXPECT_EQ(Row(promptRow), "Hit 0 to enter security code, or type message now:") << box.number;
        EXPECT_EQ(Colors(promptRow, 1), (Colours{kLightGreen, kBlack})) << box.number;
        EXPECT_EQ(Shown().CursorRow(), 16);
        // The prompt is 50 characters long, so typing starts in column 51, directly after the
        // colon.
        EXPECT_EQ(Shown().CursorCol(), 51);
        headless.Type("\r");
        EXPECT_FALSE(Run(Next{Dialer}));
    }
}

TEST_F(VoiceCallTest, GreetingColoursFollowTheirMarkup) {
    EXPECT_FALSE(Call("222-6015"));
    EXPECT_EQ(Colors(6, 1), (Colours{kLightGreen, kBlack}));   // "This is "
    // The eight characters before the name put it in columns 9 to 14; column 15 is the full stop,
    // back in the greeting's own colour.
    EXPECT_EQ(Colors(6, 9), (Colours{kYellow, kBlack}));   // Rykker
    EXPECT_EQ(Colors(6, 15), (Colours{kLightGreen, kBlack}));
    // The B stands in column 14, so column 15 is already inside the blinking words.
    EXPECT_EQ(Colors(7, 15), (Colours{Blink(kRed), kBlack}));  // BUG OFF
}

TEST_F(VoiceCallTest, BoxTunesFollowTheConnectTuneNoteForNote) {
    EXPECT_FALSE(Call("222-6010"));
    const auto& tones = headless.tones();
    // Five connect notes plus five of the box's own. The assertion stops the test here if tones
    // are lacking, since the lines below index up to 5.
    ASSERT_EQ(tones.size(), 10u);
    // A tone sounds for seven eighths of its note's time, so dividing by 7 and multiplying by 8
    // gives the full slot: 0.7 s of sound fills 0.8 s. The box tune must start when the slot of
    // the last connect note ends, not when its sound does.
    double connectEnd = tones[4].start + tones[4].duration / 7 * 8;
    EXPECT_NEAR(tones[5].start, connectEnd, 1e-9);
}

struct MessageCase {
    const char* box;
    const char* message;
    bool replies;
};

// The word counts in either case and anywhere in the message, but not when split by a space, and
// only on 222-6015; 222-6020 ignores it although its greeting mentions it.
TEST_F(VoiceCallTest, RykkerReturnsAMessageHoldingTheCodeWord) {
    constexpr MessageCase kCases[] = {
        {"222-6015", "tidepool", true},
        {"222-6015", "word: TidePool ok?", true},
        {"222-6015", "TIDE POOL", false},
        {"222-6015", "hello", false},
        {"222-6020", "TIDEPOOL", false},
    };
    for (const MessageCase& c : kCases) {
        EXPECT_FALSE(Call(c.box, std::string(c.message) + "\r")) << c.message;
        EXPECT_EQ(Row(17), "") << c.message;
        // The reply leaves row 17 blank and appears on row 18; without a match both rows stay
        // empty.
        EXPECT_EQ(Row(18), c.replies ? "Rykker returns your message. 490-2166." : "") << c.message;
        if (c.replies) {
            EXPECT_EQ(Colors(18, 1), (Colours{kBrightWhite, kBlack}));
        }
        EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34) << c.message;
    }
}

TEST_F(VoiceCallTest, OnlyAZeroAloneEntersTheSecurityCode) {
    // The entry is compared whole, without trimming, so a space on either side or a second zero
    // makes it an ordinary message.
    for (const char* message : {" 0", "00", "0 "}) {
        EXPECT_FALSE(Call("222-6002", std::string(message) + "\r")) << message;
        EXPECT_EQ(Row(17), "") << message;
    }
    EXPECT_FALSE(Call("222-6002", "0\r"));
    EXPECT_EQ(Row(17), "Enter 4 number security code (i.e. 4910):");
}

}  // namespace
}  // namespace zyran
