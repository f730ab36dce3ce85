/*
 * Runs one session of the game for a caller of a board, from the drop file to the exit status.
 * RunDoor reads the drop file, chooses the line, holds the caller's folder and probes the
 * terminal, and only then builds the devices and runs the game. Faults are written to stderr by
 * Fail, while the caller is told through ShowLine and Notice. The status is 2 for an unusable drop
 * file or socket, 1 when a folder, the hold, the save or the game fails, and otherwise 0.
 */
#include "exchange/door_main.h"

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "console/console.h"
#include "console/random_source.h"
#include "exchange/startup.h"
#include "frontend/ansi_music.h"
#include "frontend/door_line.h"
#include "frontend/door_terminal.h"
#include "frontend/drop_file.h"
#include "frontend/posix_storage.h"
#include "frontend/silence.h"
#include "game/endings.h"
#include "game/game.h"
#include "game/save_file.h"

namespace zyran {
namespace {

constexpr double kProbeSeconds = 2.0;

void Fail(const std::string& report) { std::fprintf(stderr, "zyran47: %s\n", report.c_str()); }

// Empty rows or cols mean that no usable position report came, and RunDoor then falls back to
// other sources.
struct Probed {
    std::optional<int> rows;
    std::optional<int> cols;
    bool cterm = false;
};

// Where the cursor lands at 255;255 tells the screen's size; the answer
// to Device Attributes tells a CTerm (it plays ANSI music). A terminal
// that answers neither within two seconds is taken as 80x25.
Probed Probe(DoorLine& line) {
    Probed found;
    // The cursor is saved before the jump and restored after the position request, so the probe
    // leaves it where it was.
    if (!line.Write("\x1b[s\x1b[255;255H\x1b[6n\x1b[u\x1b[c")) return found;
    // Bytes gather here over several reads and are scanned from the start each time, so an answer
    // split between two reads is still found.
    std::string answers;
    auto start = std::chrono::steady_clock::now();
    bool size = false, attributes = false;
    while (!(size && attributes)) {
        // The time limit covers the whole probe, not each read: after 1.5 seconds the next read
        // may wait 0.5 at most.
        double left = kProbeSeconds - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (left <= 0 || line.Read(left, answers) != DoorLine::Got::Bytes) break;
        for (size_t at = answers.find("\x1b["); at != std::string::npos; at = answers.find("\x1b[", at + 1)) {
            size_t end = answers.find_first_not_of("0123456789;=?", at + 2);
            // The sequence has no final byte yet, so the outer loop reads more.
            if (end == std::string::npos) break;
            // For an answer of 25;80R after the two opening bytes, end stands at the R and params
            // is 25;80.
            std::string params = answers.substr(at + 2, end - at - 2);
            if (answers[end] == 'R' && !size) {
                int rows = 0, cols = 0;
                if (std::sscanf(params.c_str(), "%d;%d", &rows, &cols) == 2 && rows > 0 && cols > 0) {
                    found.rows = rows;
                    found.cols = cols;
                    size = true;
                }
            } else if (answers[end] == 'c') {
                attributes = true;
                found.cterm = params.rfind("=67;84;101;114;109", 0) == 0;
            }
        }
    }
    return found;
}

// One line of the door's own on a cleared screen.
void ShowLine(DoorLine& line, const std::string& text) { line.Write("\x1b[0m\x1b[2J\x1b[1;1H" + text + "\r\n"); }

// The caller reads a notice and presses a key (or lets the idle time pass).
void Notice(DoorLine& line, const std::string& text, double idleSeconds) {
    ShowLine(line, text);
    std::string key;
    line.Read(idleSeconds, key);
}

std::string Minutes(double minutes) {
    char text[32];
    // The %g format drops needless zeros: 5 gives "5 minutes", 1 gives "1 minute" and 0.5 gives
    // "0.5 minutes".
    std::snprintf(text, sizeof text, "%g minute%s", minutes, minutes == 1 ? "" : "s");
    return text;
}

}  // namespace

int RunDoor(const DoorOptions& options) {
    // The drop file, read whole before anything is written anywhere.
    std::string path = options.dropFile;
    size_t slash = path.rfind('/');
    PosixStorage dropFolder(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
    Result<std::string> bytes = dropFolder.Read(slash == std::string::npos ? path : path.substr(slash + 1),
                                                kMaxDropFileBytes + 1);
    if (!bytes) {
        Fail(path + ": " + bytes.failure().report);
        return 2;
    }
    Result<DropFile> dropped = ParseDropFile(path, bytes.value());
    if (!dropped) {
        Fail(dropped.failure().report);
        return 2;
    }
    const DropFile& caller = dropped.value();

    // The line: a socket the board handed over speaks telnet.
    int fd = options.socket;
    // A socket named in the options comes first. The drop file's handle is used only for comm type
    // 2 and when the descriptor really is a socket; failing that, the door talks over standard
    // input and output.
    if (fd < 0 && caller.commType == 2) {
        struct stat info {};
        if (fstat(static_cast<int>(caller.commHandle), &info) == 0 && S_ISSOCK(info.st_mode))
            fd = static_cast<int>(caller.commHandle);
    }
    // F_GETFD fails on a descriptor that is not open, so a wrong number is reported before the
    // line is used.
    if (fd >= 0 && fcntl(fd, F_GETFD) < 0) {
        Fail("socket " + std::to_string(fd) + ": " + std::strerror(errno));
        return 2;
    }
    DoorLine line(fd >= 0 ? fd : STDIN_FILENO, fd >= 0 ? fd : STDOUT_FILENO, fd >= 0);
    double idleSeconds = options.idleMinutes * 60;

    // The caller's own folder under players/, held for the run.
    std::string key = PlayerKey(caller);
    PosixStorage here(".");
    PosixStorage players("players");
    // The order matters: players has to exist before the caller's folder can be made inside it.
    for (auto [storage, name] : {std::pair{&here, std::string("players")}, std::pair{&players, key}}) {
        if (Status made = storage->MakeFolder(name); !made) {
            Fail(name + ": " + made.failure().report);
            Notice(line, "ZYRAN-47 cannot keep your game on this board right now.", 5);
            return 1;
        }
    }
    PosixStorage saves("players/" + key);
    // Taken before the game loads anything, so two sessions of one caller do not play from the
    // same save.
    if (Status held = saves.Hold(kSaveFileName); !held) {
        Notice(line, "You are already playing ZYRAN-47 on another node.", 10);
        return 1;
    }

    Probed probed = Probe(line);
    // The terminal's own answer wins, then the drop file's row count, then 25. The columns fall
    // back straight to 80.
    int rows = probed.rows.value_or(caller.screenRows.value_or(25));
    int cols = probed.cols.value_or(80);
    if (rows < 25 || cols < 80) {
        Notice(line, "ZYRAN-47 needs an 80x25 screen; yours is " + std::to_string(rows) + "x" + std::to_string(cols) + ".",
               idleSeconds);
        return 0;
    }

    bool music = options.music == DoorOptions::Music::On ||
                 (options.music == DoorOptions::Music::Auto && probed.cterm);
    // The devices are declared before the console and the game that refer to them, so they are
    // destroyed after them.
    DoorTerminal door(line, options.utf8, probed.cterm, static_cast<double>(caller.secondsLeft), idleSeconds);
    std::unique_ptr<SoundSink> sound;
    if (music)
        sound = std::make_unique<AnsiMusic>([&line](std::string_view bytes) { line.Write(bytes); });
    else
        sound = std::make_unique<Silence>();
    SeededRandom random;
    PosixStorage art(".");
    Console console(Devices{door, door, door.display(), *sound, random, art});
    Game game(console, saves);
    int status = 0;
    std::string farewell;
    try {
        door.Begin();
        RunGame(game, Next{StartUp});
    } catch (const CallerGone& gone) {
        // Saved only once a game was loaded and is not over. A caller lost during start-up would
        // otherwise have the still unloaded state written over the save.
        Status saved = game.loaded && !game.over ? SaveGame(game) : Ok();
        if (!saved) {
            Fail(saved.failure().report);
            farewell = saved.failure().report;
            status = 1;
        } else if (gone.why == CallerGone::Why::TimeUp) {
            farewell = "Your time on the board is up; your game is saved.";
        } else if (gone.why == CallerGone::Why::Idle) {
            farewell = "No key for " + Minutes(options.idleMinutes) + "; your game is saved.";
        }
    } catch (const RunBrokenOff&) {
        // Ctrl-C: back to the board at once, nothing saved.
    } catch (const std::exception& e) {
        Fail(e.what());
        farewell = std::string("zyran47: ") + e.what();
        status = 1;
    }
    // Nothing more is sent on a lost line. Otherwise the farewell is shown before door.End()
    // closes the session.
    if (!line.lost()) {
        if (!farewell.empty()) ShowLine(line, farewell);
        door.End();
    }
    return status;
}

}  // namespace zyran
