// ZYRAN-47 in a browser tab: the page has mounted the browser's storage at
// /save (the folder played in) and put the art files it found in /art.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "app/play.h"
#include "frontend/web/web_front_end.h"
#include "game/save_file.h"

namespace {

// How the run ended, for the page to say: "ended" (as games end), "quit",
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
    chdir("/save");
    Outcome outcome;
    {
        WebFrontEnd page;
        outcome = Play(page);
    }
    const char* how = "ended";
    switch (outcome.kind) {
        case Outcome::Kind::Ended: break;
        case Outcome::Kind::Quit: how = "quit"; break;
        case Outcome::Kind::BrokenOff: how = "broken off"; break;
        case Outcome::Kind::Unreadable: how = "unreadable"; break;
        case Outcome::Kind::CallerGone:
        case Outcome::Kind::Failed: how = "failed"; break;
    }
    std::string report = outcome.report.empty() ? "" : "zyran47: " + outcome.report;
    zyran_finished(report.c_str(), how);
    return 0;
}
