#include "frontend/door/door_session.h"

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "frontend/shared/system_time.h"
#include "io/ansi_surface.h"
#include "io/key_decoder.h"

namespace zyran {
namespace {

constexpr char kLogName[] = "zyran47.log";
constexpr double kProbeSeconds = 2.0;
constexpr double kNoticeSeconds = 5.0;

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
    std::fprintf(stderr, "zyran47: %s\n", line.c_str());
    if (!folder_) return;
    char stamp[32] = "";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::string who = node_ > 0 ? " node " + std::to_string(node_) + " " + key_ : "";
    (void)folder_->Append(kLogName, std::string(stamp) + who + ": " + line + "\n");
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
DoorSession::DoorSession(int fd)
    : line_(fd >= 0 ? fd : STDIN_FILENO, fd >= 0 ? fd : STDOUT_FILENO, fd >= 0) {}

DoorSession::~DoorSession() {
    // The board takes over below whatever the game left on the screen.
    if (inGame_ && !line_.lost())
        line_.Write(std::string(doorway_ ? "\x1b[=255l" : "") + "\x1b[0m\x1b[?7h\x1b[?25h\x1b[25;1H");
    // Still held: no other node can be saving in it.
    if (made_) players_.RemoveEmptyFolder(key_);
}

Status DoorSession::HoldFolder(const std::string& key, std::string_view saveName) {
    PosixStorage here(".");
    if (Result<bool> made = here.MakeFolder("players"); !made) {
        Failure failure = made.failure();
        failure.report = "players: " + failure.report;
        return failure;
    }
    Result<bool> made = players_.MakeFolder(key);
    if (!made) {
        Failure failure = made.failure();
        failure.report = "players/" + key + ": " + failure.report;
        return failure;
    }
    key_ = key;
    made_ = made.value();
    saves_ = std::make_unique<PosixStorage>("players/" + key);
    if (Status held = saves_->Hold(saveName); !held) {
        // Another node's folder: not ours to take away.
        made_ = false;
        return held;
    }
    return Ok();
}

// The answer to Device Attributes tells a CTerm; where the cursor lands at
// 255;255 tells the screen's size. Asked in that order, since terminals
// answer in order: once the cursor report is in, a terminal that has not
// answered the attributes never will. One that answers neither within two
// seconds is taken as 80x25.
Probed DoorSession::Probe(bool utf8) {
    Probed found;
    if (!line_.Write("\x1b[c\x1b[s\x1b[255;255H\x1b[6n\x1b[u")) return found;
    KeyQueue keys(utf8, /*scanCodes=*/true);
    keys.OnAnswer([&](char final, std::string_view params) {
        std::string text(params);
        int rows = 0, cols = 0;
        if (final == 'R' && !found.rows && std::sscanf(text.c_str(), "%d;%d", &rows, &cols) == 2 && rows > 0 &&
            cols > 0) {
            found.rows = rows;
            found.cols = cols;
        } else if (final == 'c') {
            found.cterm = text.rfind("=67;84;101;114;109", 0) == 0;
        }
    });
    double deadline = MonotonicSeconds() + kProbeSeconds;
    while (!found.rows) {
        double left = deadline - MonotonicSeconds();
        std::string bytes;
        if (left <= 0 || line_.Read(left, bytes) != DoorLine::Got::Bytes) break;
        for (char c : bytes) keys.Feed(static_cast<uint8_t>(c));
    }
    keys.Flush();
    while (auto key = keys.Next()) found.typed.push_back(*key);
    return found;
}

void DoorSession::ShowLine(const std::string& text) { line_.Write(kAnsiClearScreen + std::string("\x1b[1;1H") + text + "\r\n"); }

void DoorSession::Notice(const std::string& text) {
    ShowLine(text);
    std::string key;
    line_.Read(kNoticeSeconds, key);
}

char DoorSession::YesOrNo(const std::string& question, double seconds) {
    ShowLine(question);
    double deadline = MonotonicSeconds() + seconds;
    for (;;) {
        double left = deadline - MonotonicSeconds();
        std::string typed;
        if (left <= 0 || line_.Read(left, typed) != DoorLine::Got::Bytes) return 0;
        for (char c : typed) {
            if (c == 'y' || c == 'Y') return 'Y';
            if (c == 'n' || c == 'N') return 'N';
        }
    }
}

bool DoorSession::BeginGame(bool doorway) {
    inGame_ = true;
    doorway_ = doorway;
    std::string modes = "\x1b[?7l\x1b[?25l";
    if (doorway) modes += "\x1b[=255h";
    return line_.Write(modes);
}

}  // namespace zyran
