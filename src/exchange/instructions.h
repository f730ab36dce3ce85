// The brief instructions and the command summary.
#pragma once

namespace zyran {

class Console;
struct Game;
struct Next;

// Three framed pages and the summary under looping music; then the game screen.
Next ShowInstructions(Game& game);

// Clears the viewport, shows the summary, waits for a key and returns.
void ShowCommandSummary(Console& con);

}  // namespace zyran
