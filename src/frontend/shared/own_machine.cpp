#include "frontend/shared/own_machine.h"

#include <cstdio>

#include "frontend/shared/posix_storage.h"

namespace zyran {

int ExitStatus(const Outcome& outcome) {
    return outcome.kind == Outcome::Kind::Failed || outcome.kind == Outcome::Kind::Unreadable ? 1 : 0;
}

std::string Told(const Outcome& outcome, const std::string& folder, bool silent) {
    std::string told;
    // The player asked for sound and none could be had: one line, not the
    // sound libraries' own (those come with --verbose).
    if (silent) told += "zyran47: no sound device: playing silently\n";
    for (const std::string& aside : outcome.putAside)
        told += "zyran47: the save that could not be read is kept as " + folder + "/" + aside + "\n";
    if (!outcome.report.empty()) told += "zyran47: " + outcome.report + "\n";
    return told;
}

int PlayHere(const PlayInFolder& play) {
    // One game per save file: a second copy on the same folder would write
    // over this one's progress when it quits.
    PosixStorage files(".");
    if (Status held = files.Hold(kSaveFileName); !held) {
        if (held.failure().kind == Failure::Kind::Held)
            std::fprintf(stderr, "%s is in use by another game (process %ld); play in another folder with -C DIR\n",
                         kSaveFileName, held.failure().holder);
        else
            std::fprintf(stderr, "zyran47: %s: %s\n", kSaveFileName, held.failure().report.c_str());
        return 1;
    }
    Outcome outcome;
    bool silent = false;
    if (int status = play(files, outcome, silent); status >= 0) return status;
    std::fputs(Told(outcome, files.Where(), silent).c_str(), stderr);
    return ExitStatus(outcome);
}

}  // namespace zyran
