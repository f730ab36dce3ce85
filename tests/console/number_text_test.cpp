/*
 * Checks the conversions between text and numbers from tables of cases: NumberValue reads typed
 * text and never rejects it, and NumberForm writes a value as it is printed.
 */
#include "console/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zyran {
namespace {

struct ValueCase {
    const char* text;
    double value;
};

// Typed numbers read the way the PC read them: blanks anywhere, reading
// stops at the first character that cannot go on, no number is 0.
constexpr ValueCase kValues[] = {
    {"", 0},
    {"abc", 0},
    {"42", 42},
    {"  4 2 ", 42},
    {"2070", 2070},
    {" 2 0 7 0", 2070},
    {"570924168 (213) 279-5632", 570924168},
    {"570924168-", 570924168},
    {"-17", -17},
    {"- 17", -17},
    {"+5", 5},
    {"3.25", 3.25},
    {".5", 0.5},
    {"1.5E3", 1500},
    {"1.5e-1", 0.15},
    {"2D2", 200},
    {"7E", 7},
    {"7E+", 7},
    {"1-2", 1},
    {"12a34", 12},
    {"&H1F", 31},
    {"&h ff", 255},
    {"&HFFFF", -1},
    {"&H10000", 65536},
    {"&O17", 15},
    {"&17", 15},
    {"&", 0},
    {"00", 0},
    {"0A", 0},
    {"-", 0},
    {".", 0},
};

// Hex of 16 bits is read as signed, so &HFFFF is -1, while &H10000 is past that width and stays
// 65536.
TEST(NumberValue, ReadsTheWayThePcDid) {
    for (const ValueCase& c : kValues) EXPECT_DOUBLE_EQ(NumberValue(c.text), c.value) << '"' << c.text << '"';
}

// 400 nines exceed the largest double, about 1.8E308; a value too small for a double becomes 0.
TEST(NumberValue, TooLargeIsInfiniteNotACrash) {
    EXPECT_TRUE(std::isinf(NumberValue("1E999")));
    EXPECT_TRUE(std::isinf(NumberValue(std::string(400, '9'))));
    EXPECT_EQ(NumberValue("1E-999"), 0);
}

struct FormCase {
    double value;
    const char* form;
};

// Seven significant digits are kept, so 12345678 is rounded to 1.234568E+07. Negative zero gets a
// blank, not a sign.
TEST(NumberForm, BlankOrSignThenDigitsThenBlank) {
    constexpr FormCase kForms[] = {
        {7, " 7 "},  {0, " 0 "},         {10, " 10 "},           {-3, "-3 "},
        {2.5, " 2.5 "}, {1e30, " 1E+30 "}, {12345678, " 1.234568E+07 "}, {-0.0, " 0 "},
    };
    for (const FormCase& c : kForms) EXPECT_EQ(NumberForm(c.value), c.form) << c.value;
}

}  // namespace
}  // namespace zyran
