/*
 * Checks the long-distance service at 320-0000, where the text after the number is read as a
 * calling code and its value picks the answer. One test covers the parsing alone, a table runs
 * many entries through a full call, and the last tests play whole scripts to show which answers
 * end the game. The parser has two kinds of failure, zero for text without a number and no value
 * for one outside 32 bits, and the calls answer them differently.
 */
#include "phone/long_distance.h"

#include <gtest/gtest.h>

#include "console/colors.h"
#include "exchange/dialer.h"
#include "support/headless_game.h"

namespace zyran {
namespace {

// Each value stands for one outcome of a call and selects the group of screen, tone and state
// checks in EveryCodeGetsItsAnswer.
enum class Answer { Missing, Invalid, Tape, Connect, Trace, Bust };

struct CodeCase {
    const char* entry;
    Answer answer;
};

// Spaces inside the digits are skipped, while a hyphen or bracket after them ends the number. So
// 570924168 (213) still reads as the code, but 570924168 213-279-5632 reads as 570924168213 and
// overflows. Zero, a negative value within range and plain text all count as missing; an overflow
// of either sign is invalid. Fractions round half to even: 2069.5 gives 2070, but 2071.5 gives
// 2072, which is no known code.
constexpr CodeCase kCodes[] = {
    {"320-0000", Answer::Missing},
    {"320-0000 ", Answer::Missing},
    {"320-0000 abc", Answer::Missing},
    {"320-0000 0", Answer::Missing},
    {"320-0000 -2070", Answer::Missing},
    {"320-00002070", Answer::Tape},
    {"320-0000 2070", Answer::Tape},
    {"320-0000 2 0 7 0", Answer::Tape},
    {"320-0000 2070-555-1234", Answer::Tape},
    {"320-0000 2070(804)", Answer::Tape},
    {"320-0000 2070.4", Answer::Tape},
    {"320-0000 2070.5", Answer::Tape},  // a half goes to the even neighbour
    {"320-0000 2069.5", Answer::Tape},
    {"320-0000 2071.5", Answer::Invalid},
    {"320-0000 4358", Answer::Invalid},
    {"320-0000 570924168", Answer::Connect},
    {"320-0000 570924168 (213) 279-5632", Answer::Connect},
    {"320-0000 570924168-", Answer::Connect},
    {"320-0000 570924168 213-279-5632", Answer::Invalid},  // the digits run on past 32 bits
    {"320-0000 5709241680", Answer::Invalid},
    {"320-0000 2147483647", Answer::Invalid},
    {"320-0000 2147483648", Answer::Invalid},
    {"320-0000 -9999999999", Answer::Invalid},
    {"320-0000 1E400", Answer::Invalid},
    {"320-0000 292730645", Answer::Trace},
    {"320-0000 801457936", Answer::Bust},
};

TEST(CallingCode, ReadsFromTheNinthCharacterAndFitsIn32Bits) {
    // The number fills eight characters, so nothing is left to read and the result is zero, not an
    // empty optional.
    EXPECT_EQ(CallingCode("320-0000"), 0);
    EXPECT_EQ(CallingCode("320-0000 2147483647"), 2147483647);
    EXPECT_EQ(CallingCode("320-0000 -2147483648"), -2147483648L);
    EXPECT_EQ(CallingCode("320-0000 2147483648"), std::nullopt);
    // Hexadecimal input is taken as a signed 16-bit value, so FFFF is -1 and not 65535.
    EXPECT_EQ(CallingCode("320-0000 &HFFFF"), -1);
}

using LongDistanceTest = testing::HeadlessGame;

TEST_F(LongDistanceTest, EveryCodeGetsItsAnswer) {
    for (const CodeCase& c : kCodes) {
        // The recorder is shared by all rows of the table, so the tone checks below work from this
        // count.
        size_t tones = headless.tones().size();
        bool ended = Call(c.entry);
        EXPECT_FALSE(ended) << c.entry;
        switch (c.answer) {
            case Answer::Missing:
                EXPECT_EQ(Row(6), "A voice says: Missing code operand.") << c.entry;
                EXPECT_EQ(Colors(6, 1), (Colours{kLightGreen, kBlack})) << c.entry;
                break;
            case Answer::Invalid:
                EXPECT_EQ(Row(6), "A voice says: Invalid code operand") << c.entry;
                EXPECT_EQ(Colors(6, 1), (Colours{kLightGreen, kBlack})) << c.entry;
                break;
            case Answer::Tape:
                EXPECT_EQ(Row(4), "A taped message says:") << c.entry;
                EXPECT_EQ(Row(11), "         Call 222-6005 and leave your name & number to become a RCP user.")
                    << c.entry;
                break;
            case Answer::Connect:
                // The number is expected even for the entry that has nothing but a hyphen after
                // the code, so it comes from the code and not from the digits typed behind it.
                EXPECT_EQ(game.state.lastNumber, "(213) 279-5632") << c.entry;
                EXPECT_EQ(Row(4), "This is L.A. Connection, DDIAL #2 in Los Angeles, Ca USA") << c.entry;
                break;
            case Answer::Trace:
                EXPECT_EQ(Row(10), "         Call being traced. We know who you are.") << c.entry;
                EXPECT_EQ(Row(11), "                   -) Click (-") << c.entry;
                // Nine spaces indent the line, so column 10 is its first letter.
                EXPECT_EQ(Colors(10, 10), (Colours{kRed, kBlack})) << c.entry;
                EXPECT_EQ(headless.tones().size() - tones, 9u) << c.entry;
                break;
            case Answer::Bust:
                EXPECT_EQ(Row(6), "") << c.entry;
                EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34) << c.entry;
                // No tone at all is added, so not even the connect tune plays for this code.
                EXPECT_EQ(headless.tones().size(), tones) << c.entry;
                break;
        }
    }
}

TEST_F(LongDistanceTest, TheTapedMessageInFull) {
    EXPECT_FALSE(Call("320-0000 2070"));
    EXPECT_EQ(Row(4), "A taped message says:");
    EXPECT_EQ(Row(6), "        Royal Canadian Phone offers the best quality and service to the");
    EXPECT_EQ(Row(7), "     Manitoba and Alberta areas. We offer HALF PRICE long distance, to");
    EXPECT_EQ(Row(8), "     anywhere in the world! When you sign up, you recieve a 9-digit code.");
    EXPECT_EQ(Row(9), "     Dial 320-0000, then the code, and then the number you are dialing.");
    // Column 6 is the first letter after the five-space indent.
    EXPECT_EQ(Colors(9, 6), (Colours{kLightGreen, kBlack}));
    EXPECT_EQ(Row(5), "");
}

TEST_F(LongDistanceTest, TheBustCodeEndsTheGame) {
    game.state.sessionCount = 2;
    // The save has to exist beforehand, or its absence at the end would prove nothing.
    dir.Write("ZYRAN47.DAT", "saved");
    // The trailing spaces supply key presses beyond the number. In the table test the same code
    // stops at the key prompt and the game has not ended yet.
    headless.Type(" 320-0000 801457936\r   ");
    EXPECT_TRUE(Run(Next{StartGameScreen}));
    EXPECT_FALSE(dir.Exists("ZYRAN47.DAT"));
}

TEST_F(LongDistanceTest, ATracedCallGoesOn) {
    // A second number follows in the same script; its busy line on row 6 shows that the player
    // could dial again after the trace.
    headless.Type(" 320-0000 292730645\r 446-4001\r");
    EXPECT_FALSE(Run(Next{StartGameScreen}));
    EXPECT_EQ(Row(6), "duh.. its busy.");
}

}  // namespace
}  // namespace zyran
