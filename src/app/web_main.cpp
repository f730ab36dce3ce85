// ZYRAN-47 in a browser tab: the page has mounted the browser's storage at
// /save (the folder played in) and put the art files it found in /art.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <string>

#include "console/console.h"
#include "console/random_source.h"
#include "exchange/startup.h"
#include "frontend/web/web_sound.h"
#include "frontend/web/web_storage.h"
#include "frontend/web/web_terminal.h"
#include "game/game.h"
#include "game/save_file.h"

namespace {

constexpr char kSaveFolder[] = "/save";
constexpr char kArtFolder[] = "/art";

// How the run ended, for the page to say: "ended" (as games end),
// "broken off" (Ctrl-C), "unreadable" (the save could not be read: the
// page offers to put it aside) or "failed", with the report.
EM_JS(void, zyran_finished, (const char* report, const char* how), {
    Module.zyranFinished(UTF8ToString(report), UTF8ToString(how));
});

}  // namespace

// For the page's "load a save" control: the save file's own reader on a
// file the player picked, before it replaces anything. Gives the reader's
// report, empty when the file is a good save.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zyran_check_save(const char* bytes, int length) {
    static std::string report;
    zyran::Status read = zyran::CheckSaveText(std::string_view(bytes, static_cast<size_t>(std::max(length, 0))));
    report = read ? "" : read.failure().report;
    return report.c_str();
}

int main() {
    using namespace zyran;
    // Emscripten starts with a umask that makes new files unreadable.
    umask(022);
    chdir(kSaveFolder);
    std::string report;
    const char* how = "ended";
    {
        WebTerminal terminal;
        WebSound sound;
        SeededRandom random;
        PosixStorage art(kArtFolder);
        WebStorage saves(kSaveFolder);
        Console console(Devices{terminal, terminal.keys(), terminal.display(), sound, random, art});
        Game game(console, saves);
        game.newGameHint = "To start a new game, clear this site's data in your browser.";
        try {
            RunGame(game, Next{StartUp});
        } catch (const RunBrokenOff&) {
            how = "broken off";
        } catch (const std::exception& e) {
            report = std::string("zyran47: ") + e.what();
            how = game.loadFailure ? "unreadable" : "failed";
        }
    }
    zyran_finished(report.c_str(), how);
    return 0;
}
