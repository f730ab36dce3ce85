/*
 * Upper-cases a copy byte by byte; toupper needs unsigned values, as negative chars are undefined.
 */
#include "present/text.h"

#include <cctype>

namespace zyran {

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

}  // namespace zyran
