// The ten other users of CompuChat and everything they say: an opening
// line each, then now and then a reply of their own.
#pragma once

#include <array>
#include <string_view>

namespace zyran {

struct Game;

struct ChatUser {
    static constexpr int kNoReply = -1;
    // As the chat shows the user's lines: the name and a colon.
    std::string_view handle;
    std::string_view opening;
    int sides;
    // The reply for each roll 1..sides, as a place in the chatter's replies.
    std::array<int, 7> rolls;
    // Said instead of a once-only reply that was said before (Bad Boy).
    int fallback = kNoReply;
};

// The ten users, 1..10 in the chat as 0..9 here.
inline constexpr ChatUser kChatUsers[10] = {
    {"Killer: ", "Flam -- Any new codes?", 3, {0, 1, 2}},
    {"Gran Prix: ", "Ill get you back!", 4, {3, 4, 5, 6}},
    {"Top*Dog: ", "Quit bickering!  Flam- you get the RCP/LAC right?", 7, {7, 8, 9, 10, 11, 11, 11}},
    {"Bad Boy: ", "I'm gettin' good with Cosmos, Killer.", 4, {12, 13, 14, 15}, 15},
    {"Hulkster: ", "I'm the Hulkster!", 4, {16, 17, 18, 19}},
    {"Flamingo: ", "Dog -- Yeah! 570924168 (RCP)", 4, {20, 21, 22, 23}},
    {"Rykker: ", "Call my VMS box and use the password `tidepool'.", 4, {24, 25, 26, 27}},
    {"Trickster: ", "I'll strangle you back!", 4, {28, 29, 30, 31}},
    {"Missy: ", ">kiss< >kiss< boyz.", 5, {32, 32, 33, 34, 35}},
    {"Wabbit: ", "Call me! 855-6711.", 4, {36, 37, 38, 39}},
};

// The turn of user `user` (1..10): may pause and print one line.
void ChatTurn(Game& game, int user);

}  // namespace zyran
