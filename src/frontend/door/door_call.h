// One caller's call, as the door's one control block: its options, the
// drop file, the sysop's log, the line and the caller's folder, from the
// drop file to the game's first question.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frontend/door/door_session.h"
#include "frontend/door/door_terminal.h"
#include "frontend/door/drop_file.h"
#include "frontend/shared/posix_storage.h"

namespace zyran {

struct DoorOptions {
    // Read from the folder the board started the door in.
    std::string dropFile;
    // The folder played in (-C); empty: the current one.
    std::string directory;
    // A socket the board handed over (--socket FD); -1: the drop file's,
    // or standard input and output.
    int socket = -1;
    bool utf8 = false;
    enum class Music { Auto, On, Off } music = Music::Auto;
    // CTerm's doorway mode: on, off, or auto (for a CTerm on a CP437 line,
    // unless the board takes out the NULs its keys need).
    enum class Doorway { Auto, On, Off } doorway = Doorway::Auto;
    // Shorter than the boards' own inactivity limits (ENiGMA's 6 minutes,
    // Synchronet's and WWIV's 10), so the door saves and ends first.
    double idleMinutes = 5;
    // The sysop's lines on stderr too (--sysop-stderr).
    bool sysopStderr = false;
    // Plain lines for a caller who reads by speech or braille: no probe,
    // no cursor moves, colours or music.
    bool plain = false;
    // An option only a door takes was given (refused without --door).
    bool doorOnly = false;
};

class DoorCall {
public:
    explicit DoorCall(DoorOptions options) : options_(std::move(options)) {}

    // Reads the drop file, enters the folder, takes the line, holds the
    // caller's folder and asks the terminal about itself: -1 when the game
    // can begin, else the exit status, the sysop and (where the line is
    // known) the caller told why.
    int Open();
    // The game's modes on the caller's terminal; false when the line is gone.
    bool Begin() {
        terminal_->HoldLimits(true);
        if (options_.plain) return true;
        if (!session_->BeginGame(doorway())) return false;
        terminal_->CursorHidden();
        return true;
    }
    // One line of the door's own, held until a key, five seconds or a
    // hang-up, before the board draws its menu.
    void Notice(const std::string& text);

    const DoorOptions& options() const { return options_; }
    const DropFile& caller() const { return *caller_; }
    const Probed& probed() const { return probed_; }
    DoorSession& session() { return *session_; }
    DoorTerminal& terminal() { return *terminal_; }
    SysopLog& sysop() { return sysop_; }
    // CTerm's doorway mode, for a CP437 line to a CTerm.
    bool doorway() const {
        if (options_.utf8 || options_.plain || options_.doorway == DoorOptions::Doorway::Off) return false;
        if (options_.doorway == DoorOptions::Doorway::On) return true;
        return probed_.cterm && !(caller_ && caller_->stripsNuls);
    }
    bool music() const {
        if (options_.plain) return false;
        return options_.music == DoorOptions::Music::On || (options_.music == DoorOptions::Music::Auto && probed_.cterm);
    }

private:
    // Tells the sysop of a folder an earlier version made for this name.
    void NoteEarlierFolder();

    DoorOptions options_;
    SysopLog sysop_;
    std::unique_ptr<PosixStorage> here_;
    std::optional<DropFile> caller_;
    std::unique_ptr<DoorSession> session_;
    std::unique_ptr<DoorTerminal> terminal_;
    Probed probed_;
};

}  // namespace zyran
