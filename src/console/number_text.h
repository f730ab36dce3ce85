// Reading numbers from typed text and printing them, the way the PC's BASIC
// did: the game's menus, box numbers and calling codes all go through here.
#pragma once

#include <string>
#include <string_view>

namespace zyran {

// The number the text starts with. Blanks are skipped anywhere; a sign,
// digits, a point and an exponent (E or D) are read, or &H hexadecimal, &O
// or & octal; reading stops at the first other character; no number gives 0.
// A value too large for a double reads as infinity.
double NumberValue(std::string_view text);

// The digits of a number as the console prints them, without the blanks
// around them: whole numbers as plain digits, others with up to seven
// significant digits, as the PC's single-precision values printed.
std::string NumberDigits(double value);

// The console's number form: a blank or a minus sign, the digits, a blank.
std::string NumberForm(double value);

}  // namespace zyran
