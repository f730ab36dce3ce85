#include "app/door_main.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "console/console.h"
#include "console/random_source.h"
#include "exchange/startup.h"
#include "frontend/door/ansi_music.h"
#include "frontend/door/door_session.h"
#include "frontend/door/door_terminal.h"
#include "frontend/door/drop_file.h"
#include "frontend/shared/posix_storage.h"
#include "frontend/shared/silence.h"
#include "game/endings.h"
#include "game/game.h"
#include "game/save_file.h"

namespace zyran {
namespace {

constexpr char kNotKept[] = "Your game could not be kept on this board right now; the sysop has been told.";

std::string Minutes(double minutes) {
    char text[32];
    std::snprintf(text, sizeof text, "%g minute%s", minutes, minutes == 1 ? "" : "s");
    return text;
}

// The drop file, read whole from where the board started the door.
Result<DropFile> ReadDropFile(const std::string& path) {
    size_t slash = path.rfind('/');
    PosixStorage folder(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
    Result<std::string> bytes =
        folder.Read(slash == std::string::npos ? path : path.substr(slash + 1), kMaxDropFileBytes + 1);
    if (!bytes) {
        Failure failure = bytes.failure();
        failure.report = path + ": " + failure.report;
        return failure;
    }
    return ParseDropFile(path, bytes.value());
}

}  // namespace

int RunDoor(const DoorOptions& options) {
    SysopLog sysop;
    Result<DropFile> dropped = ReadDropFile(options.dropFile);
    // The folder played in, where the sysop's log goes.
    Status entered = EnterFolder(options.directory);
    PosixStorage here(".");
    if (entered) sysop.KeepIn(here);
    if (!dropped) {
        sysop.Tell(dropped.failure().report);
        return 2;
    }
    const DropFile& caller = dropped.value();
    std::string key = PlayerKey(caller);
    sysop.About(caller.node, key);

    Result<int> fd = DoorSession::ChooseLine(options.socket, caller, options.dropFile);
    if (!fd) {
        sysop.Tell(fd.failure().report);
        return 2;
    }
    DoorSession session(fd.value());
    if (!entered) {
        sysop.Tell(entered.failure().report + " (the folder -C names; make it, or name another)");
        session.Notice("ZYRAN-47 is not set up on this board yet; the sysop has been told.");
        return 2;
    }
    // A caller known by name only: the folder keeps the name.
    std::string owner = caller.userRecord > 0 ? "" : caller.alias;
    if (Status held = session.HoldFolder(key, owner, kSaveFileName); !held) {
        if (held.failure().kind == Failure::Kind::Held) {
            sysop.Tell("already playing on another node (process " + std::to_string(held.failure().holder) + ")");
            session.Notice("You are already playing ZYRAN-47 on another node.");
        } else {
            sysop.Tell(held.failure().report);
            session.Notice("ZYRAN-47 cannot keep your game on this board right now; the sysop has been told.");
        }
        return 1;
    }

    sysop.About(caller.node, session.key());
    // A folder an earlier version made for this name may be another's
    // whose short hash was the same: it is left as it is, for the sysop.
    if (std::string earlier = EarlierPlayerKey(caller); !earlier.empty() && session.madeFolder()) {
        struct stat info {};
        if (stat(("players/" + earlier).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            sysop.Tell("players/" + earlier + " was made by an earlier version for this name or for another that "
                       "shares its short hash, so this caller starts afresh in players/" + session.key() +
                       "; if it is this caller's, move its ZYRAN47.DAT into players/" + session.key());
    }

    double idleSeconds = options.idleMinutes * 60;
    Probed probed = session.Probe(options.utf8);
    int rows = probed.rows.value_or(caller.screenRows.value_or(25));
    int cols = probed.cols.value_or(80);
    if (rows < 25 || cols < 80) {
        session.Notice("ZYRAN-47 needs an 80x25 screen; yours is " + std::to_string(cols) + "x" +
                       std::to_string(rows) + ".");
        return 0;
    }

    bool music = options.music == DoorOptions::Music::On ||
                 (options.music == DoorOptions::Music::Auto && probed.cterm);
    bool doorway = probed.cterm && !options.utf8;
    DoorLine& line = session.line();
    DoorTerminal door(line, options.utf8, doorway, static_cast<double>(caller.secondsLeft), idleSeconds);
    door.Typed(probed.typed);
    std::unique_ptr<SoundSink> sound;
    // A tune that cannot be written ends the call, as a frame does.
    if (music)
        sound = std::make_unique<AnsiMusic>([&line](std::string_view bytes) {
            if (!line.Write(bytes)) throw CallerGone(CallerGone::Why::Dropped);
        });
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
        Console console(Devices{door, door.keys(), door.display(), *sound, random, art});
        Game game(console, session.saves());
        game.newGameHint = "It waits for your next call to ZYRAN-47 on this board.";
        try {
            if (!session.BeginGame(doorway)) throw CallerGone(CallerGone::Why::Dropped);
            RunGame(game, Next{StartUp});
        } catch (const CallerGone& gone) {
            if (gone.why == CallerGone::Why::Dropped && !line.lostWhy().empty())
                sysop.Tell("dropped: " + line.lostWhy());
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
            if (!game.loadFailure) {
                farewell = kNotKept;
            } else if (session.YesOrNo("Your saved game on this board cannot be read. Start a new game? (Y/N)\r\n"
                                       "The old one is kept for the sysop.",
                                       idleSeconds) == 'Y') {
                if (Result<std::string> put = session.PutAside(kSaveFileName); put) {
                    sysop.Tell("put aside as " + put.value() + "; a new game begins");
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
    if (!farewell.empty() && !line.lost()) session.Notice(farewell);
    return status;
}

}  // namespace zyran
