// ZYRAN-47: the game in a terminal, with sound.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "console/console.h"
#include "console/random_source.h"
#include "exchange/startup.h"
#include "frontend/sdl_sound.h"
#include "frontend/terminal.h"
#include "game/game.h"

int main() {
    using namespace zyran;
    // Past a file-size limit a write fails with EFBIG and is reported like a
    // full disk, instead of the signal killing the game mid-save.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string failure;
    int status = 0;
    try {
        Terminal terminal;
        SdlSound sound(terminal);
        SeededRandom random;
        Console console(Devices{terminal, terminal, terminal, sound, random});
        Game game(console);
        try {
            status = RunGame(game, Next{StartUp});
        } catch (const std::exception& e) {
            failure = e.what();
            status = 1;
        }
        // Leaving this scope gives the terminal back before the report.
    } catch (const TerminalUnavailable& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    if (!failure.empty()) std::fprintf(stderr, "zyran47: %s\n", failure.c_str());
    return status;
}
