/*
 * Converts typed text to numbers and back. NumberValue reads through a Reader that hides blanks,
 * copies the accepted characters into a clean string and leaves the conversion to strtod;
 * constants that begin with & go to RadixValue instead. NumberForm only puts the sign column and
 * closing blank around what NumberDigits prints.
 */
#include "console/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace zyran {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}
    // The next character that is not a blank, or 0 at the end.
    char Peek() {
        while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
        // The 0 matches no digit, sign or letter, so the reading loops stop at the end without a
        // check of their own.
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    // Steps over the character Peek has just shown; without a Peek first it could step over a
    // blank instead.
    void Take() { ++pos_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (Upper(c) >= 'A' && Upper(c) <= 'F') v = Upper(c) - 'A' + 10;
    return v < base ? v : -1;
}

// &H and &O constants are machine integers: up to 16 bits they read as a
// signed 16-bit value (&HFFFF is -1), up to 32 bits as a signed 32-bit one.
double RadixValue(Reader& in, int base) {
    uint64_t value = 0;
    bool overflow = false;
    for (int digit; (digit = DigitValue(in.Peek(), base)) >= 0; in.Take()) {
        // Tested before the multiplication, which would wrap. Reading goes on after an overflow so
        // that all the digits are consumed.
        if (value > (UINT64_MAX - digit) / base) overflow = true;
        value = value * base + digit;
    }
    if (overflow) return HUGE_VAL;
    // So &H8000 is -32768, while &H10000 is past 16 bits and reads as 65536.
    if (value <= 0xFFFF) return static_cast<int16_t>(value);
    if (value <= 0xFFFFFFFFu) return static_cast<int32_t>(value);
    return static_cast<double>(value);
}

}  // namespace

double NumberValue(std::string_view text) {
    Reader in(text);
    if (in.Peek() == '&') {
        in.Take();
        char c = Upper(in.Peek());
        if (c == 'H') {
            in.Take();
            return RadixValue(in, 16);
        }
        // The O is optional: &17 and &O17 both give 15.
        if (c == 'O') in.Take();
        return RadixValue(in, 8);
    }
    std::string number;
    if (in.Peek() == '+' || in.Peek() == '-') {
        if (in.Peek() == '-') number += '-';
        in.Take();
    }
    bool digits = false;
    while (in.Peek() >= '0' && in.Peek() <= '9') {
        number += in.Peek();
        in.Take();
        digits = true;
    }
    if (in.Peek() == '.') {
        number += '.';
        in.Take();
        while (in.Peek() >= '0' && in.Peek() <= '9') {
            number += in.Peek();
            in.Take();
            digits = true;
        }
    }
    // A lone sign or point ends here as 0.
    if (!digits) return 0;
    char e = Upper(in.Peek());
    if (e == 'E' || e == 'D') {
        in.Take();
        std::string exponent;
        if (in.Peek() == '+' || in.Peek() == '-') {
            exponent += in.Peek();
            in.Take();
        }
        bool expDigits = false;
        while (in.Peek() >= '0' && in.Peek() <= '9') {
            // Past a few digits the value is 0 or infinite anyway.
            if (exponent.size() < 8) exponent += in.Peek();
            in.Take();
            expDigits = true;
        }
        // D is written as e, which strtod understands, so 1D3 gives 1000. An exponent without
        // digits is dropped: 5E is 5.
        if (expDigits) number += "e" + exponent;
    }
    return std::strtod(number.c_str(), nullptr);
}

std::string NumberDigits(double value) {
    double magnitude = std::fabs(value);
    char buffer[64];
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    // Whole numbers from 1e7 up take the other branch, so 10000000 prints as 1E+07.
    if (magnitude == std::floor(magnitude) && magnitude < 1e7) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.7G", value);
    }
    std::string digits = buffer;
    // Negative zero would otherwise print with its sign.
    if (digits == "-0") digits = "0";
    return digits;
}

std::string NumberForm(double value) {
    std::string digits = NumberDigits(value);
    // The minus sign takes the place of the leading blank, so 5 and -5 are equally wide.
    if (digits[0] == '-') return digits + " ";
    return " " + digits + " ";
}

}  // namespace zyran
