/*
 * Catches signals in one of two ways. Ending signals run the stored restore function and then take
 * their default action; waking signals set flags and put a byte in a pipe, so that a wait on
 * WakeFd() returns. DrainWake() empties the pipe and clears the wake flag, but a request to end
 * stays set.
 */
#include "frontend/shared/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zyran {
namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// The other signals whose default is to end the program.
constexpr int kOtherEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGUSR1,   SIGUSR2, SIGALRM,
                                       SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGXCPU, SIGSYS, SIGTRAP, SIGSTKFLT};

RestoreInHandler gRestoreHandler = nullptr;
int gWakeFds[2] = {-1, -1};
volatile sig_atomic_t gWoken = 0;
volatile sig_atomic_t gEndAsked = 0;

void OnEnding(int sig) {
    if (gRestoreHandler) gRestoreHandler();
    // The signal is blocked while its own handler runs, so the raised one is delivered on return,
    // now to the default action, and the parent sees the true cause of death.
    signal(sig, SIG_DFL);
    raise(sig);
}

void OnWake(int sig) {
    gWoken = 1;
    if (sig != SIGCONT && sig != SIGWINCH) gEndAsked = 1;
    if (gWakeFds[1] >= 0) {
        char byte = 1;
        [[maybe_unused]] ssize_t n = write(gWakeFds[1], &byte, 1);
    }
}

void Handle(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

}  // namespace

void RestoreOnEndingSignals(RestoreInHandler restore, bool crashesOnly) {
    gRestoreHandler = restore;
    for (int sig : kCrashSignals) Handle(sig, OnEnding);
    if (crashesOnly) return;
    for (int sig : kOtherEndingSignals) Handle(sig, OnEnding);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Handle(sig, OnEnding);
}

void WakeOnSignals(std::initializer_list<int> signals) {
    // Made once and kept by later calls. Non-blocking, so a full pipe cannot stall the handler and
    // draining stops when the pipe is empty.
    if (gWakeFds[0] < 0 && pipe2(gWakeFds, O_CLOEXEC | O_NONBLOCK) != 0) gWakeFds[0] = gWakeFds[1] = -1;
    for (int sig : signals) Handle(sig, OnWake);
}

int WakeFd() { return gWakeFds[0]; }

bool Woken() { return gWoken != 0; }

bool EndAsked() { return gEndAsked != 0; }

void DrainWake() {
    // Cleared before reading: a signal that lands in between sets the flag again, even if its byte
    // is drained here.
    gWoken = 0;
    char drained[16];
    while (gWakeFds[0] >= 0 && read(gWakeFds[0], drained, sizeof drained) > 0) {
    }
}

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void DefaultSignals() {
    gRestoreHandler = nullptr;
    for (int sig : kCrashSignals) signal(sig, SIG_DFL);
    for (int sig : kOtherEndingSignals) signal(sig, SIG_DFL);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signal(sig, SIG_DFL);
    signal(SIGCONT, SIG_DFL);
}

}  // namespace zyran
