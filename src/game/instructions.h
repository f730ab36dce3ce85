// The brief instructions and the command summary.
#pragma once

namespace zyran {

class Console;

// Clears the viewport, shows the summary, waits for a key and returns.
void ShowCommandSummary(Console& con);

}  // namespace zyran
