/*
 * Plays one game on a terminal front end that lives only inside the try block; the callback gives
 * PlayHere -1 after a game and 2 when no terminal could be used.
 */
#include "frontend/curses/terminal_front_end.h"

#include <cstdio>

namespace zyran {

int PlayTerminal(const OwnMachineOptions& options, PlayFunction play) {
    return PlayHere([&](Storage& files, Outcome& outcome, bool& silent) {
        try {
            TerminalFrontEnd terminal(files, options.mute, options.verbose);
            outcome = play(terminal);
            // Copied out now, since the speaker is destroyed with the front end.
            silent = terminal.Silent();
            // Leaving this scope gives the terminal back before the report.
        } catch (const TerminalUnavailable& e) {
            std::fprintf(stderr, "%s\nzyran47 --plain plays without a screen, in plain lines.\n", e.what());
            return 2;
        }
        return -1;
    });
}

}  // namespace zyran
