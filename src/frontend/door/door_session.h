// One caller's session with the door: the line the board names, the
// caller's own folder under players/ (held for the run, taken away again if
// nothing was kept in it), what the caller's terminal answers about itself,
// the notices and farewells the door writes itself, and the terminal's
// modes, set for the game and put back on every way out. What the sysop
// should know goes to stderr and to the folder's zyran47.log.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/devices.h"
#include "console/result.h"
#include "frontend/door/door_line.h"
#include "frontend/door/drop_file.h"
#include "frontend/shared/posix_storage.h"
#include "io/key_reader.h"

namespace zyran {

// Lines for the sysop: at the end of the door's zyran47.log with the date,
// the node and the caller; where that cannot be written (no folder yet, or
// one the door may not write), in the system log as "zyran47". Never on
// stderr unless the sysop asks: every board shows a door's stderr to the
// caller.
class SysopLog {
public:
    void KeepIn(PosixStorage& folder) { folder_ = &folder; }
    void AlsoOnStderr(bool on) { stderr_ = on; }
    void About(int node, std::string key) {
        node_ = node;
        key_ = std::move(key);
    }
    void Tell(const std::string& line);

private:
    PosixStorage* folder_ = nullptr;
    bool stderr_ = false;
    int node_ = 0;
    std::string key_;
};

// What the caller's terminal said of itself.
struct Probed {
    std::optional<int> rows;
    std::optional<int> cols;
    // It answered as a CTerm (SyncTERM): it plays ANSI music and takes
    // doorway mode.
    bool cterm = false;
    // A CTerm's revision (1.318 as {1, 318}), where it gave one.
    int ctermMajor = 0;
    int ctermMinor = 0;
    // It repeats a glyph with REP across reads: CTerm 1.327 on. An older
    // one repeats only a glyph in the same read, which a line cannot promise.
    bool Repeats() const { return cterm && (ctermMajor > 1 || (ctermMajor == 1 && ctermMinor >= 327)); }
};

// The answer to Device Attributes tells a CTerm; where the cursor lands at
// 255;255 tells the screen's size. Asked (through `write`) in that order,
// since terminals answer in order: once the cursor report is in, a
// terminal that has not answered the attributes never will. One that
// answers neither within two seconds on `clock` is taken as 80x25. The
// answers are read by the caller's one key reader; what the caller types
// meanwhile stays in it for the game.
Probed ProbeTerminal(KeyReader& reader, Clock& clock, const std::function<bool(std::string_view)>& write);

// Holds a notice on the screen until a key, `seconds` on `clock` or the
// caller gone.
void HoldNotice(KeyReader& reader, Clock& clock, double seconds);

class DoorSession {
public:
    // The descriptor of the caller's line: `socket` (--socket; -1 none) or
    // the drop file's socket; -1 for standard input and output. A failure
    // names what named the line (the option, or the drop file's line 2).
    static Result<int> ChooseLine(int socket, const DropFile& caller, const std::string& dropFile);

    // `fd` as ChooseLine gives it; `plain`: the door's own lines go out
    // as plain text, with no escape sequence.
    explicit DoorSession(int fd, bool plain = false);
    // The terminal's modes back, and the caller's folder taken away if it
    // was made for this call and holds nothing.
    ~DoorSession();
    DoorSession(const DoorSession&) = delete;
    DoorSession& operator=(const DoorSession&) = delete;

    DoorLine& line() { return line_; }

    // The caller's folder players/`key` of the current folder, made if
    // missing and held for the run as the save `saveName` is: Held when the
    // caller plays on another node. The caller's saves are then in `saves()`.
    // Where `owner` (the caller's name) is given, the folder keeps it: a
    // folder another name keeps is never opened, and the next free one
    // (`key`_2, ...) is the caller's instead.
    Status HoldFolder(const std::string& key, const std::string& owner, std::string_view saveName);
    // The folder held, under players/; made for this call.
    const std::string& key() const { return key_; }
    bool madeFolder() const { return made_; }
    Storage& saves() { return *saves_; }

    // One line of the door's own on a cleared screen (the board draws its
    // menu over it next); DoorCall holds it for a while.
    void ShowLine(const std::string& text);

    // The game's modes: autowrap off, so the cell at row 25, column 80 is
    // written without a scroll, the cursor hidden, and CTerm's doorway
    // mode where `doorway`. False when the line is gone.
    bool BeginGame(bool doorway);
    // The caller's terminal as the board left it: before the last wait,
    // so that nothing the caller needs comes after it.
    void EndGame();

private:

    DoorLine line_;
    PosixStorage players_{"players"};
    std::unique_ptr<PosixStorage> saves_;
    std::string key_;
    bool made_ = false;
    bool plain_ = false;
    bool inGame_ = false;
    bool doorway_ = false;
};

// Enters the door's folder; the report names it when it cannot be.
Status EnterFolder(const std::string& folder);

}  // namespace zyran
