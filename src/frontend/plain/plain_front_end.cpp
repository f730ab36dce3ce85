#include "frontend/plain/plain_front_end.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>

#include "frontend/shared/signals.h"
#include "frontend/shared/system_time.h"
#include "io/key_decoder.h"

namespace zyran {
namespace {

termios gSaved{};
bool gRestore = false;
void RestoreModes() {
    if (gRestore) tcsetattr(STDIN_FILENO, TCSANOW, &gSaved);
}

}  // namespace

PlainFrontEnd::PlainFrontEnd(Storage& files, bool mute)
    : start_(MonotonicSeconds()),
      files_(files),
      reader_(*this, *this, /*utf8=*/true),
      speaker_(mute ? nullptr : std::make_unique<SdlSound>(*this)) {
    // Keys one at a time, unechoed, Ctrl-C among them; line ends still
    // return the carriage, so the lines read as lines.
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_) == 0) {
        termios raw = saved_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        rawSet_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
        gSaved = saved_;
        gRestore = rawSet_;
    } else {
        lines_ = true;
    }
    RestoreOnEndingSignals(RestoreModes, /*crashesOnly=*/false);
    WakeOnSignals({SIGHUP, SIGTERM});
    signal(SIGPIPE, SIG_IGN);
}

void PlainFrontEnd::OutWords::Send(std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes.data(), bytes.size()); }

PlainFrontEnd::~PlainFrontEnd() {
    // The prompt's line ends before the shell's.
    WriteAll(STDOUT_FILENO, "\n", 1);
    DefaultSignals();
    gRestore = false;
    if (rawSet_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

double PlainFrontEnd::Now() { return MonotonicSeconds() - start_; }

LocalTime PlainFrontEnd::WallTime() { return SystemWallTime(); }

ByteSource::Got PlainFrontEnd::ReadBefore(double deadline, std::string& bytes) {
    for (;;) {
        if (EndAsked()) throw CallerGone(CallerGone::Why::Dropped);
        int ms = -1;
        if (!std::isinf(deadline)) ms = std::max(0, static_cast<int>(std::ceil((deadline - Now()) * 1000)));
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
        int ready = poll(fds, WakeFd() >= 0 ? 2 : 1, ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return Got::Nothing;
        if (EndAsked()) throw CallerGone(CallerGone::Why::Dropped);
        char buffer[4096];
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // The end of the input: no one is left to type. Lines read
        // before it are still the game's to read.
        if (n <= 0) {
            ended_ = true;
            if (lines_) return bytes.empty() ? Got::Nothing : Got::Bytes;
            throw CallerGone(CallerGone::Why::Dropped);
        }
        for (ssize_t i = 0; i < n; ++i) {
            char c = buffer[i];
            bool afterCr = afterCr_;
            afterCr_ = c == '\r';
            if (c == '\n') {
                if (afterCr) continue;  // CR LF is one Enter
                c = '\r';
            }
            bytes += c;
        }
        if (!bytes.empty()) return Got::Bytes;
    }
}

bool PlainFrontEnd::ReadLines(double deadline) {
    for (;;) {
        if (EndAsked()) throw CallerGone(CallerGone::Why::Dropped);
        if (!typedLines_.empty()) return true;
        if (ended_) {
            // The last line may lack its line end.
            if (partial_.empty()) return false;
            typedLines_.push_back(std::move(partial_));
            partial_.clear();
            return true;
        }
        std::string bytes;
        Got got = ReadBefore(deadline, bytes);
        for (char c : bytes) {
            if (c == '\r') {
                typedLines_.push_back(partial_);
                partial_.clear();
            } else {
                partial_ += c;
            }
        }
        if (got == Got::Nothing && !ended_) return false;
    }
}

void PlainFrontEnd::Sleep(double deadline) {
    double left = deadline - Now();
    if (left <= 0) return;
    pollfd wake{WakeFd(), POLLIN, 0};
    poll(&wake, WakeFd() >= 0 ? 1 : 0, std::isinf(left) ? -1 : static_cast<int>(std::ceil(left * 1000)));
    if (EndAsked()) throw CallerGone(CallerGone::Why::Dropped);
}

std::optional<Key> PlainFrontEnd::LineKeys::WaitKey(double deadline) {
    if (pending_.empty()) {
        if (!input_.ReadLines(deadline)) {
            // No one is left to type: the run ends as a caller gone.
            if (input_.ended_) throw CallerGone(CallerGone::Why::Dropped);
            return std::nullopt;
        }
        std::string line = input_.typedLines_.front();
        input_.typedLines_.pop_front();
        KeyDecoder decoder(/*utf8=*/true);
        for (char c : line) decoder.Feed(static_cast<uint8_t>(c), pending_);
        decoder.Flush(pending_);
        if (wanted_ == Wanted::Keys) {
            if (pending_.empty()) pending_.push_back(Key::Char('\r'));
            if (static_cast<int>(pending_.size()) > count_) pending_.resize(static_cast<size_t>(count_));
            // The rest of a count comes from the next line.
            count_ -= static_cast<int>(pending_.size());
            if (count_ < 1) count_ = 1;
        } else {
            pending_.push_back(Key::Char('\r'));
        }
    }
    Key key = pending_.front();
    pending_.pop_front();
    if (key.kind == Key::Kind::Break) throw RunBrokenOff();
    return key;
}

// Lines typed meanwhile wait for the game's next read; the end of the
// input waits for it too.
void PlainFrontEnd::LineKeys::WaitInput(double deadline) {
    if (input_.ended_ || input_.ReadLines(deadline)) input_.Sleep(deadline);
}

int PlayPlain(const OwnMachineOptions& options, PlayFunction play) {
    return PlayHere([&](Storage& files, Outcome& outcome, bool& silent) {
        PlainFrontEnd plain(files, options.mute);
        outcome = play(plain);
        silent = plain.Silent();
        return -1;
    });
}

}  // namespace zyran
