#include "frontend/door/door_call.h"

#include <sys/stat.h>

namespace zyran {
namespace {

// The drop file, read whole from where the board started the door.
Result<DropFile> ReadDropFile(const std::string& path) {
    Result<std::string> bytes = PosixStorage::ReadPath(path, kMaxDropFileBytes + 1);
    if (!bytes) {
        Failure failure = bytes.failure();
        failure.report = path + ": " + failure.report;
        return failure;
    }
    return ParseDropFile(path, bytes.value());
}

constexpr double kNoticeSeconds = 5.0;

}  // namespace

int DoorCall::Open() {
    sysop_.AlsoOnStderr(options_.sysopStderr);
    Result<DropFile> dropped = ReadDropFile(options_.dropFile);
    // The folder played in, where the sysop's log goes.
    Status entered = EnterFolder(options_.directory);
    here_ = std::make_unique<PosixStorage>(".");
    if (entered) sysop_.KeepIn(*here_);
    if (!dropped) {
        sysop_.Tell(dropped.failure().report);
        return 2;
    }
    caller_ = dropped.value();
    std::string key = PlayerKey(*caller_);
    sysop_.About(caller_->node, key);

    Result<int> fd = DoorSession::ChooseLine(options_.socket, *caller_, options_.dropFile);
    if (!fd) {
        sysop_.Tell(fd.failure().report);
        return 2;
    }
    session_ = std::make_unique<DoorSession>(fd.value(), options_.plain);
    // The caller's clock and keys from here on; the caller's limits hold
    // from the game's start.
    terminal_ = std::make_unique<DoorTerminal>(session_->line(), options_.utf8, false,
                                               static_cast<double>(caller_->secondsLeft), options_.idleMinutes * 60);
    terminal_->HoldLimits(false);
    if (!entered) {
        sysop_.Tell(entered.failure().report + " (the folder -C names; make it, or name another)");
        Notice("ZYRAN-47 is not set up on this board yet; the sysop has been told.");
        return 2;
    }
    // A caller known by name only: the folder keeps the name.
    std::string owner = caller_->userRecord > 0 ? "" : caller_->alias;
    if (Status held = session_->HoldFolder(key, owner, kSaveFileName); !held) {
        if (held.failure().kind == Failure::Kind::Held) {
            sysop_.Tell("already playing on another node (process " + std::to_string(held.failure().holder) + ")");
            Notice("You are already playing ZYRAN-47 on another node.");
        } else {
            sysop_.Tell(held.failure().report);
            Notice("ZYRAN-47 cannot keep your game on this board right now; the sysop has been told.");
        }
        return 1;
    }
    sysop_.About(caller_->node, session_->key());
    NoteEarlierFolder();

    // A plain caller is asked nothing: plain lines need no screen size.
    if (options_.plain) return -1;
    probed_ = ProbeTerminal(terminal_->reader(), *terminal_,
                            [this](std::string_view bytes) { return session_->line().Write(bytes); });
    terminal_->SetDoorway(doorway());
    // SyncTERM's CTerm documents scroll regions; others are not trusted
    // with them (fTelnet's own answer is no CTerm's).
    terminal_->SetKnowsCTermCodes(probed_.cterm && !options_.plain);
    // REP repeats a byte's glyph in CTerm; a UTF-8 glyph is several bytes.
    terminal_->SetRepeats(probed_.Repeats() && !options_.plain && !options_.utf8);
    int rows = probed_.rows.value_or(caller_->screenRows.value_or(25));
    int cols = probed_.cols.value_or(80);
    if (rows < 25 || cols < 80) {
        Notice("ZYRAN-47 needs an 80x25 screen; yours is " + std::to_string(cols) + "x" +
                         std::to_string(rows) + ".");
        return 0;
    }
    return -1;
}

void DoorCall::Notice(const std::string& text) {
    terminal_->HoldLimits(false);
    session_->EndGame();
    session_->ShowLine(text);
    HoldNotice(terminal_->reader(), *terminal_, kNoticeSeconds);
}

// A folder an earlier version made for this name may be another's whose
// short hash was the same: it is left as it is, for the sysop.
void DoorCall::NoteEarlierFolder() {
    std::string earlier = EarlierPlayerKey(*caller_);
    if (earlier.empty() || !session_->madeFolder()) return;
    struct stat info {};
    if (stat(("players/" + earlier).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    sysop_.Tell("players/" + earlier + " was made by an earlier version for this name or for another that "
                "shares its short hash, so this caller starts afresh in players/" + session_->key() +
                "; if it is this caller's, move its ZYRAN47.DAT into players/" + session_->key());
}

}  // namespace zyran
