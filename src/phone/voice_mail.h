// The voice-mail system behind the answering machines: the security code,
// and box 22, which nobody owns and the player can capture.
#pragma once

#include <string>

namespace zyran {

struct Game;
struct Next;

// Marks a captured box whose first message has been read.
inline constexpr char kBoxRead[] = "\\?/`";
// Marks box 22 as nobody's.
inline constexpr char kBoxFree[] = "||||";

// Box 22's greeting line: the player's outgoing message. A captured box is
// checked first, so the check stands above the greeting.
std::string PlayerBoxGreeting(Game& game);
void CheckBox(Game& game);
Next EnterSecurityCode(Game& game);
Next CaptureBox(Game& game);

}  // namespace zyran
