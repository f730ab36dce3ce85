// The game's own title screen: ANSI art made for this game (data/title.ans,
// with its SAUCE record), shown when the folder played in has no
// ZYRANINT.ANS of the player's.
#pragma once

#include <string_view>

namespace zyran {

std::string_view OwnTitleArt();

}  // namespace zyran
