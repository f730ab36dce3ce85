#include "frontend/door/door_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "frontend/shared/signals.h"
#include "frontend/shared/system_time.h"

namespace zyran {
namespace {

constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kDont = 254;
constexpr int kMaxSub = 512;

// A crash still gives the caller's terminal its modes back.
termios gSaved{};
int gSavedFd = -1;
void RestoreLine() {
    if (gSavedFd >= 0) tcsetattr(gSavedFd, TCSANOW, &gSaved);
}

}  // namespace

DoorLine::DoorLine(int in, int out, bool telnet, double stallSeconds)
    : in_(in), out_(out), telnet_(telnet), stallSeconds_(stallSeconds) {
    // A hang-up or a termination wakes the read: the game then saves and
    // goes, instead of dying with the caller's progress.
    WakeOnSignals({SIGHUP, SIGTERM, SIGINT, SIGQUIT});
    RestoreOnEndingSignals(RestoreLine, /*crashesOnly=*/true);
    // A write to a line that is gone fails with EPIPE instead.
    signal(SIGPIPE, SIG_IGN);
    if (isatty(in_) && tcgetattr(in_, &saved_) == 0) {
        termios raw = saved_;
        cfmakeraw(&raw);
        if (tcsetattr(in_, TCSANOW, &raw) == 0) {
            rawSet_ = true;
            gSaved = saved_;
            gSavedFd = in_;
        }
    }
    savedFlags_ = fcntl(out_, F_GETFL);
    if (savedFlags_ >= 0) fcntl(out_, F_SETFL, savedFlags_ | O_NONBLOCK);
}

DoorLine::~DoorLine() {
    if (savedFlags_ >= 0) fcntl(out_, F_SETFL, savedFlags_);
    if (rawSet_) tcsetattr(in_, TCSANOW, &saved_);
    gSavedFd = -1;
    DefaultSignals();
}

DoorLine::Heard DoorLine::Read(double seconds, std::string& bytes) {
    if (Woken()) return Heard::HungUp;
    if (lost_) return Heard::Gone;
    double deadline = seconds < 0 ? -1 : MonotonicSeconds() + seconds;
    for (;;) {
        pollfd fds[2] = {{in_, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
        int ms = -1;
        if (deadline >= 0) ms = std::max(0, static_cast<int>(std::ceil((deadline - MonotonicSeconds()) * 1000)));
        int n = poll(fds, WakeFd() >= 0 ? 2 : 1, ms);
        if (Woken()) return Heard::HungUp;
        if (n < 0) {
            if (errno == EINTR) continue;
            Lose(std::string("waiting for keys: ") + std::strerror(errno));
            return Heard::Gone;
        }
        if (n == 0) return Heard::Nothing;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            unsigned char buffer[4096];
            ssize_t got = read(in_, buffer, sizeof buffer);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // End of input, EIO from a pty whose other side closed,
            // ECONNRESET: the caller is gone.
            if (got <= 0) {
                Lose(got == 0 ? "the caller's line ended" : std::string("the caller's line: ") + std::strerror(errno));
                return Heard::Gone;
            }
            size_t before = bytes.size();
            Filter(buffer, static_cast<size_t>(got), bytes);
            if (bytes.size() > before) return Heard::Bytes;
        }
    }
}

void DoorLine::Filter(const unsigned char* data, size_t size, std::string& bytes) {
    for (size_t i = 0; i < size; ++i) {
        unsigned char c = data[i];
        if (telnet_) {
            switch (state_) {
                case State::Data:
                    if (c == kIac) {
                        state_ = State::Iac;
                        continue;
                    }
                    break;
                case State::Iac:
                    state_ = State::Data;
                    if (c == kIac) break;  // a doubled IAC is one 0xFF
                    if (c >= kWill && c <= kDont) state_ = State::Option;
                    else if (c == kSb) {
                        state_ = State::Sub;
                        subLength_ = 0;
                    }
                    continue;
                case State::Option: state_ = State::Data; continue;
                case State::Sub:
                    // A subnegotiation that never ends must not eat the
                    // caller's keys for good.
                    if (c == kIac) state_ = State::SubIac;
                    else if (++subLength_ > kMaxSub) state_ = State::Data;
                    continue;
                case State::SubIac:
                    state_ = c == kSe ? State::Data : State::Sub;
                    continue;
            }
        }
        // CR LF is one Enter, and so is telnet's CR NUL; any other NUL
        // starts one of a PC terminal's extended keys.
        bool afterCr = lastWasCr_;
        lastWasCr_ = c == '\r';
        if (c == 0 && afterCr && telnet_) continue;
        if (c == '\n' && afterCr) continue;
        bytes += static_cast<char>(c);
    }
}

bool DoorLine::Write(std::string_view bytes) {
    if (lost_) return false;
    std::string doubled;
    if (telnet_ && bytes.find('\xff') != std::string_view::npos) {
        for (char c : bytes) {
            doubled += c;
            if (c == '\xff') doubled += c;
        }
        bytes = doubled;
    }
    // Judged by progress: a write of a whole frame may take many seconds
    // on a slow line, and goes on while the line takes bytes.
    double deadline = MonotonicSeconds() + stallSeconds_;
    while (!bytes.empty()) {
        ssize_t n = write(out_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            deadline = MonotonicSeconds() + stallSeconds_;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int ms = static_cast<int>(std::ceil((deadline - MonotonicSeconds()) * 1000));
            if (ms <= 0) {
                char why[80];
                std::snprintf(why, sizeof why, "the caller's line took no byte for %g s", stallSeconds_);
                Lose(why);
                return false;
            }
            pollfd out{out_, POLLOUT, 0};
            poll(&out, 1, ms);
            continue;
        }
        Lose(std::string("writing to the caller's line: ") + std::strerror(n < 0 ? errno : EIO));
        return false;
    }
    return true;
}

void DoorLine::Drain(double seconds) {
    if (lost_) return;
    double deadline = MonotonicSeconds() + seconds;
    for (;;) {
        int queued = 0;
        // TIOCOUTQ: bytes not yet sent, on a terminal and a socket alike.
        if (ioctl(out_, TIOCOUTQ, &queued) != 0 || queued <= 0) return;
        double left = deadline - MonotonicSeconds();
        if (left <= 0) return;
        poll(nullptr, 0, static_cast<int>(std::min(left, 0.01) * 1000) + 1);
    }
}

void DoorLine::Lose(std::string why) {
    if (!lost_) lostWhy_ = std::move(why);
    lost_ = true;
}

}  // namespace zyran
