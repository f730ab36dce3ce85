// Small text helpers the screens share.
#pragma once

#include <string>
#include <string_view>

namespace zyran {

// Typed commands, passwords and codes are compared in upper case.
std::string UpperCase(std::string_view text);

}  // namespace zyran
