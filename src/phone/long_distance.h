// Royal Canadian Phone, the long-distance carrier: 320-0000, then a calling
// code, then the distant number, all on one line. Only the code matters.
#pragma once

#include <optional>
#include <string_view>

namespace zyran {

struct Game;
struct Next;

Next RcpCall(Game& game);

// The calling code of an entry: its characters from the 9th on, read as a
// number and rounded to the nearest whole one (a half to the even one).
// Nothing when the value does not fit in a signed 32-bit number.
std::optional<long> CallingCode(std::string_view entry);

}  // namespace zyran
