#include "app/door_main.h"

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

#include "console/console.h"
#include "console/random_source.h"
#include "exchange/startup.h"
#include "frontend/door/ansi_music.h"
#include "frontend/door/door_line.h"
#include "frontend/door/door_terminal.h"
#include "frontend/door/drop_file.h"
#include "frontend/shared/posix_storage.h"
#include "frontend/shared/silence.h"
#include "game/endings.h"
#include "game/game.h"
#include "game/save_file.h"

namespace zyran {
namespace {

constexpr double kProbeSeconds = 2.0;
// A notice or a farewell stays on the caller's screen this long, unless a
// key or a hang-up ends it first: the board draws its menu over it next.
constexpr double kNoticeSeconds = 5.0;
constexpr char kLogName[] = "zyran47.log";
constexpr char kBadSaveName[] = "ZYRAN47.DAT.bad";

constexpr char kNotKept[] = "Your game could not be kept on this board right now; the sysop has been told.";

// What the sysop is told: on stderr, and in DIR/zyran47.log with the date,
// the node and the caller, since one board shows the door's stderr to the
// caller and another keeps it nowhere.
class SysopLog {
public:
    void KeepIn(PosixStorage& folder) { folder_ = &folder; }
    void About(int node, std::string key) {
        node_ = node;
        key_ = std::move(key);
    }
    void Tell(const std::string& line) {
        std::fprintf(stderr, "zyran47: %s\n", line.c_str());
        if (!folder_) return;
        char stamp[32] = "";
        std::time_t now = std::time(nullptr);
        std::tm local{};
        if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        std::string who = node_ > 0 ? " node " + std::to_string(node_) + " " + key_ : "";
        (void)folder_->Append(kLogName, std::string(stamp) + who + ": " + line + "\n");
    }

private:
    PosixStorage* folder_ = nullptr;
    int node_ = 0;
    std::string key_;
};

struct Probed {
    std::optional<int> rows;
    std::optional<int> cols;
    bool cterm = false;
    // What the caller typed meanwhile.
    std::string typed;
};

// The answer to Device Attributes tells a CTerm (it plays ANSI music);
// where the cursor lands at 255;255 tells the screen's size. Asked in that
// order, since terminals answer in order: once the cursor report is in, a
// terminal that has not answered the attributes never will. One that
// answers neither within two seconds is taken as 80x25. Whatever is no
// answer was typed, and is kept.
Probed Probe(DoorLine& line) {
    Probed found;
    if (!line.Write("\x1b[c\x1b[s\x1b[255;255H\x1b[6n\x1b[u")) return found;
    std::string pending;
    auto start = std::chrono::steady_clock::now();
    bool size = false;
    while (!size) {
        double left = kProbeSeconds - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (left <= 0 || line.Read(left, pending) != DoorLine::Got::Bytes) break;
        size_t at = 0;
        while (at < pending.size()) {
            if (pending[at] == '\x1b') {
                // An answer cut between two reads waits for its end.
                if (at + 1 == pending.size()) break;
                if (pending[at + 1] == '[') {
                    size_t end = pending.find_first_not_of("0123456789;=?", at + 2);
                    if (end == std::string::npos) break;
                    std::string params = pending.substr(at + 2, end - at - 2);
                    int rows = 0, cols = 0;
                    if (pending[end] == 'R' && !size && std::sscanf(params.c_str(), "%d;%d", &rows, &cols) == 2 &&
                        rows > 0 && cols > 0) {
                        found.rows = rows;
                        found.cols = cols;
                        size = true;
                        at = end + 1;
                        continue;
                    }
                    if (pending[end] == 'c' && (params.empty() || params[0] == '?' || params[0] == '=')) {
                        found.cterm = params.rfind("=67;84;101;114;109", 0) == 0;
                        at = end + 1;
                        continue;
                    }
                }
            }
            found.typed += pending[at++];
        }
        pending.erase(0, at);
    }
    found.typed += pending;
    return found;
}

// One line of the door's own on a cleared screen.
void ShowLine(DoorLine& line, const std::string& text) { line.Write("\x1b[0m\x1b[2J\x1b[1;1H" + text + "\r\n"); }

// A notice or farewell held until a key, kNoticeSeconds or a hang-up.
void Notice(DoorLine& line, const std::string& text) {
    ShowLine(line, text);
    std::string key;
    line.Read(kNoticeSeconds, key);
}

// The caller's answer to a yes-or-no question: Y, N, or nothing when the
// caller goes or lets `seconds` pass.
char YesOrNo(DoorLine& line, const std::string& question, double seconds) {
    ShowLine(line, question);
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        double left = seconds - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::string typed;
        if (left <= 0 || line.Read(left, typed) != DoorLine::Got::Bytes) return 0;
        for (char c : typed) {
            if (c == 'y' || c == 'Y') return 'Y';
            if (c == 'n' || c == 'N') return 'N';
        }
    }
}

std::string Minutes(double minutes) {
    char text[32];
    std::snprintf(text, sizeof text, "%g minute%s", minutes, minutes == 1 ? "" : "s");
    return text;
}

bool IsSocket(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

// Standard input or output that can reach a caller: a terminal, a pipe or
// a socket (not /dev/null, nor a file).
bool ReachesCaller(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return false;
    return S_ISSOCK(info.st_mode) || S_ISFIFO(info.st_mode) || isatty(fd);
}

// The caller's line: the socket --socket names, or DOOR32.SYS's when it is
// an open socket; else standard input and output. -1 for those.
Result<int> ChooseLine(const DoorOptions& options, const DropFile& caller) {
    Failure failure;
    if (options.socket >= 0) {
        if (fcntl(options.socket, F_GETFD) < 0) {
            failure.report = "--socket " + std::to_string(options.socket) + ": " + std::strerror(errno);
            return failure;
        }
        if (!IsSocket(options.socket)) {
            failure.report = "--socket " + std::to_string(options.socket) + ": not a socket";
            return failure;
        }
        return options.socket;
    }
    if (caller.commType != 2) return -1;
    if (caller.commHandle >= 0 && IsSocket(static_cast<int>(caller.commHandle)))
        return static_cast<int>(caller.commHandle);
    // ENiGMA writes comm type 2 and no socket for a door on standard input
    // and output.
    if (ReachesCaller(STDIN_FILENO) && ReachesCaller(STDOUT_FILENO)) return -1;
    failure.report = options.dropFile + ": line 2: the socket handle is no open socket, and standard input and output "
                                        "reach no caller";
    return failure;
}

}  // namespace

int RunDoor(const DoorOptions& options) {
    SysopLog sysop;
    // The drop file, read whole from where the board started the door,
    // before anything is written anywhere.
    const std::string& path = options.dropFile;
    size_t slash = path.rfind('/');
    Result<std::string> bytes = [&] {
        PosixStorage dropFolder(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
        return dropFolder.Read(slash == std::string::npos ? path : path.substr(slash + 1), kMaxDropFileBytes + 1);
    }();
    // Then the folder played in, where the sysop's log goes.
    std::string noFolder;
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0)
        noFolder = options.directory + ": " + std::strerror(errno);
    PosixStorage here(".");
    if (noFolder.empty()) sysop.KeepIn(here);

    if (!bytes) {
        sysop.Tell(path + ": " + bytes.failure().report);
        return 2;
    }
    Result<DropFile> dropped = ParseDropFile(path, bytes.value());
    if (!dropped) {
        sysop.Tell(dropped.failure().report);
        return 2;
    }
    const DropFile& caller = dropped.value();
    std::string key = PlayerKey(caller);
    sysop.About(caller.node, key);

    Result<int> chosen = ChooseLine(options, caller);
    if (!chosen) {
        sysop.Tell(chosen.failure().report);
        return 2;
    }
    int fd = chosen.value();
    DoorLine line(fd >= 0 ? fd : STDIN_FILENO, fd >= 0 ? fd : STDOUT_FILENO, fd >= 0);
    if (!noFolder.empty()) {
        sysop.Tell(noFolder + " (the folder -C names; make it, or name another)");
        Notice(line, "ZYRAN-47 is not set up on this board yet; the sysop has been told.");
        return 2;
    }

    // The caller's own folder under players/, held for the run; taken away
    // again if the caller goes before anything is saved in it.
    PosixStorage players("players");
    bool made = false;
    for (auto [storage, name] : {std::pair{&here, std::string("players")}, std::pair{&players, key}}) {
        Result<bool> folder = storage->MakeFolder(name);
        if (!folder) {
            sysop.Tell(name + ": " + folder.failure().report);
            Notice(line, "ZYRAN-47 cannot keep your game on this board right now; the sysop has been told.");
            return 1;
        }
        made = folder.value();
    }
    PosixStorage saves("players/" + key);
    struct Tidy {
        PosixStorage& players;
        const std::string& key;
        bool made;
        ~Tidy() {
            if (made) players.RemoveEmptyFolder(key);
        }
    } tidy{players, key, made};
    if (Status held = saves.Hold(kSaveFileName); !held) {
        if (held.failure().kind == Failure::Kind::Held)
            sysop.Tell("already playing on another node (process " + std::to_string(held.failure().holder) + ")");
        else
            sysop.Tell("players/" + key + ": " + held.failure().report);
        Notice(line, "You are already playing ZYRAN-47 on another node.");
        return 1;
    }

    double idleSeconds = options.idleMinutes * 60;
    Probed probed = Probe(line);
    int rows = probed.rows.value_or(caller.screenRows.value_or(25));
    int cols = probed.cols.value_or(80);
    if (rows < 25 || cols < 80) {
        Notice(line, "ZYRAN-47 needs an 80x25 screen; yours is " + std::to_string(cols) + "x" + std::to_string(rows) +
                         ".");
        return 0;
    }

    bool music = options.music == DoorOptions::Music::On ||
                 (options.music == DoorOptions::Music::Auto && probed.cterm);
    DoorTerminal door(line, options.utf8, probed.cterm, static_cast<double>(caller.secondsLeft), idleSeconds);
    door.Typed(probed.typed);
    std::unique_ptr<SoundSink> sound;
    if (music)
        sound = std::make_unique<AnsiMusic>([&line](std::string_view bytes) { line.Write(bytes); });
    else
        sound = std::make_unique<Silence>();
    SeededRandom random;
    PosixStorage art(".");
    int status = 0;
    std::string farewell;
    // A save that cannot be read is the caller's to put aside: then the
    // game starts again, afresh.
    for (bool again = true; again;) {
        again = false;
        Console console(Devices{door, door, door.display(), *sound, random, art});
        Game game(console, saves);
        game.newGameHint = "It waits for your next call to ZYRAN-47 on this board.";
        try {
            door.Begin();
            RunGame(game, Next{StartUp});
        } catch (const CallerGone& gone) {
            Result<bool> saved = SaveIfInPlay(game);
            if (!saved) {
                sysop.Tell(saved.failure().report);
                farewell = kNotKept;
                status = 1;
            } else if (gone.why == CallerGone::Why::TimeUp) {
                farewell = saved.value() ? "Your time on the board is up; your game is saved."
                                         : "Your time on the board is up.";
            } else if (gone.why == CallerGone::Why::Idle) {
                farewell = "No key for " + Minutes(options.idleMinutes) + (saved.value() ? "; your game is saved." : ".");
            }
        } catch (const RunBrokenOff&) {
            // Ctrl-C: back to the board at once, nothing saved.
        } catch (const std::exception& e) {
            sysop.Tell(e.what());
            status = 1;
            if (game.loadFailure.empty()) {
                farewell = kNotKept;
            } else if (!line.lost()) {
                char answer = YesOrNo(line,
                                      "Your saved game on this board cannot be read. Start a new game? (Y/N)\r\n"
                                      "The old one is kept for the sysop.",
                                      idleSeconds);
                if (answer == 'Y') {
                    if (Status put = saves.Rename(kSaveFileName, kBadSaveName); put) {
                        sysop.Tell(std::string("put aside as ") + kBadSaveName + "; a new game begins");
                        door.Invalidate();
                        status = 0;
                        again = true;
                    } else {
                        sysop.Tell(std::string(kSaveFileName) + ": " + put.failure().report);
                        farewell = kNotKept;
                    }
                }
            }
        }
    }
    if (!line.lost()) {
        if (!farewell.empty()) Notice(line, farewell);
        door.End();
    }
    return status;
}

}  // namespace zyran
