#include "frontend/door/door_session.h"

#include <sys/stat.h>
#include <syslog.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "frontend/shared/system_time.h"
#include "io/ansi_surface.h"

namespace zyran {
namespace {

constexpr char kLogName[] = "zyran47.log";
// In a caller's folder: the name it belongs to.
constexpr char kOwnerName[] = "zyran47.name";
constexpr double kProbeSeconds = 2.0;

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

}  // namespace

void SysopLog::Tell(const std::string& line) {
    if (stderr_) std::fprintf(stderr, "zyran47: %s\n", line.c_str());
    std::string who = node_ > 0 ? "node " + std::to_string(node_) + " " + key_ + ": " : "";
    if (folder_) {
        char stamp[32] = "";
        std::time_t now = std::time(nullptr);
        std::tm local{};
        if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        if (folder_->Append(kLogName, std::string(stamp) + (who.empty() ? ": " : " " + who) + line + "\n")) return;
    }
    openlog("zyran47", LOG_PID, LOG_USER);
    syslog(LOG_WARNING, "%s%s", who.c_str(), line.c_str());
    closelog();
}

Status EnterFolder(const std::string& folder) {
    if (folder.empty() || chdir(folder.c_str()) == 0) return Ok();
    std::string reason = std::strerror(errno);
    return Failed(folder + ": " + reason, Failure::Kind::Other, reason);
}

Result<int> DoorSession::ChooseLine(int socket, const DropFile& caller, const std::string& dropFile) {
    if (socket >= 0) {
        if (fcntl(socket, F_GETFD) < 0) return Failed("--socket " + std::to_string(socket) + ": " + std::strerror(errno));
        if (!IsSocket(socket)) return Failed("--socket " + std::to_string(socket) + ": not a socket");
        return socket;
    }
    if (caller.commType != 2) return -1;
    if (caller.commHandle >= 0 && IsSocket(static_cast<int>(caller.commHandle)))
        return static_cast<int>(caller.commHandle);
    // ENiGMA writes comm type 2 and no socket for a door on standard input
    // and output.
    if (ReachesCaller(STDIN_FILENO) && ReachesCaller(STDOUT_FILENO)) return -1;
    return Failed(dropFile + ": line 2: the socket handle is no open socket, and standard input and output reach no "
                             "caller");
}

// A socket speaks telnet.
DoorSession::DoorSession(int fd, bool plain)
    : line_(fd >= 0 ? fd : STDIN_FILENO, fd >= 0 ? fd : STDOUT_FILENO, fd >= 0), plain_(plain) {}

void DoorSession::EndGame() {
    // The board takes over below whatever the game left on the screen.
    if (inGame_ && !line_.lost())
        line_.Write(std::string(doorway_ ? "\x1b[=255l" : "") + "\x1b[0m\x1b[?7h\x1b[?25h\x1b[25;1H");
    inGame_ = false;
}

DoorSession::~DoorSession() {
    EndGame();
    // A board that stops reading once the door has gone would lose what
    // is still on its way.
    line_.Drain(1.0);
    // Still held: no other node can be saving in it. A folder that kept
    // nothing but its owner's name goes.
    if (made_) {
        if (saves_ && saves_->HoldsOnly(kOwnerName))
            (void)saves_->Remove(kOwnerName);
        players_.RemoveEmptyFolder(key_);
    }
}

Status DoorSession::HoldFolder(const std::string& key, const std::string& owner, std::string_view saveName) {
    PosixStorage here(".");
    if (Result<bool> made = here.MakeFolder("players"); !made) {
        Failure failure = made.failure();
        failure.report = "players: " + failure.report;
        return failure;
    }
    for (int n = 1;; ++n) {
        std::string tried = n == 1 ? key : key + "_" + std::to_string(n);
        if (n > 99) return Failed("players/" + key + ": every folder for this name is another's");
        Result<bool> made = players_.MakeFolder(tried);
        if (!made) {
            Failure failure = made.failure();
            failure.report = "players/" + tried + ": " + failure.report;
            return failure;
        }
        auto saves = std::make_unique<PosixStorage>("players/" + tried);
        Result<std::string> kept = owner.empty() ? Result<std::string>(Failed("", Failure::Kind::Missing))
                                                 : saves->Read(kOwnerName, 4096);
        if (kept && kept.value() != owner + "\n") continue;
        key_ = tried;
        made_ = made.value();
        saves_ = std::move(saves);
        if (Status held = saves_->Hold(saveName); !held) {
            // Another node's folder: not ours to take away.
            made_ = false;
            return held;
        }
        if (!owner.empty() && !kept) (void)saves_->Replace(kOwnerName, owner + "\n");
        return Ok();
    }
}

Probed ProbeTerminal(KeyReader& reader, Clock& clock, const std::function<bool(std::string_view)>& write) {
    Probed found;
    if (!write("\x1b[c\x1b[s\x1b[255;255H\x1b[6n\x1b[u")) return found;
    reader.OnAnswer([&](char final, std::string_view params) {
        std::string text(params);
        int rows = 0, cols = 0;
        if (final == 'R' && !found.rows && std::sscanf(text.c_str(), "%d;%d", &rows, &cols) == 2 && rows > 0 &&
            cols > 0) {
            found.rows = rows;
            found.cols = cols;
        } else if (final == 'c') {
            constexpr std::string_view kCTerm = "=67;84;101;114;109";
            found.cterm = text.rfind(kCTerm, 0) == 0;
            int major = 0, minor = 0;
            if (found.cterm && std::sscanf(text.c_str() + kCTerm.size(), ";%d;%d", &major, &minor) == 2) {
                found.ctermMajor = major;
                found.ctermMinor = minor;
            }
        }
    });
    try {
        reader.WaitFor(clock.Now() + kProbeSeconds, [&] { return found.rows.has_value(); });
    } catch (const CallerGone&) {
        // A line gone already: the game's first write finds it so.
    }
    // Later answers (there are none) would be keys that type nothing.
    reader.OnAnswer(nullptr);
    return found;
}

void HoldNotice(KeyReader& reader, Clock& clock, double seconds) {
    try {
        reader.WaitKey(clock.Now() + seconds);
    } catch (const CallerGone&) {
    } catch (const RunBrokenOff&) {
    }
}

void DoorSession::ShowLine(const std::string& text) {
    line_.Write(plain_ ? "\r\n" + text + "\r\n" : kAnsiClearScreen + std::string("\x1b[1;1H") + text + "\r\n");
}

bool DoorSession::BeginGame(bool doorway) {
    inGame_ = true;
    doorway_ = doorway;
    std::string modes = "\x1b[?7l\x1b[?25l";
    if (doorway) modes += "\x1b[=255h";
    return line_.Write(modes);
}

}  // namespace zyran
