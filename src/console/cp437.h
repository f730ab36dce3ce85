// The PC's character set as the art and the game draw it: every code,
// 0x01-0x1F and 0x7F included, is a glyph.
#pragma once

#include <cstdint>

namespace zyran {

// The Unicode character that shows a CP437 code.
char32_t Cp437ToUnicode(uint8_t code);
// A printable ASCII look-alike, for terminals that cannot show Unicode.
char Cp437ToAscii(uint8_t code);

}  // namespace zyran
