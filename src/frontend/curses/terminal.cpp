#include "frontend/curses/terminal.h"

// Wide characters from curses.h: _XOPEN_SOURCE_EXTENDED comes from the build.
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <langinfo.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "console/cp437.h"
#include "frontend/shared/signals.h"
#include "frontend/shared/system_time.h"

namespace zyran {
namespace {

// What a signal handler needs to give the terminal back: the shell's tty
// modes and the terminfo strings that undo ours, prepared in advance since
// a handler may only call write() and tcsetattr().
struct Restore {
    termios modes{};
    bool haveModes = false;
    char sequence[256] = {};
    size_t sequenceLength = 0;
    int stderrFd = -1;
    int captureFd = -1;
};
Restore gShellState;

void AppendCap(const char* name) {
    char* cap = tigetstr(const_cast<char*>(name));
    if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return;
    size_t n = std::strlen(cap);
    if (gShellState.sequenceLength + n >= sizeof gShellState.sequence) return;
    std::memcpy(gShellState.sequence + gShellState.sequenceLength, cap, n);
    gShellState.sequenceLength += n;
}

// Ctrl-C and every other signal that would end the program end the run at
// once, without saving, as breaking off the program always did, and a
// crash too: the terminal comes back first. A hang-up and a terminate
// (a closed window, a shutdown) save as QUIT does: the wait sees them.
void RestoreTerminal() {
    WriteAll(STDOUT_FILENO, gShellState.sequence, gShellState.sequenceLength);
    if (gShellState.haveModes) tcsetattr(STDIN_FILENO, TCSAFLUSH, &gShellState.modes);
    if (gShellState.stderrFd >= 0) dup2(gShellState.stderrFd, STDERR_FILENO);
}

// A terminal that cannot place the cursor or clear the screen would run
// the game blind; one without terminfo cannot be drawn at all.
void CheckTerminal() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw TerminalUnavailable("zyran47 needs a terminal: stdin and stdout must be a TTY");
    const char* term = std::getenv("TERM");
    std::string named = std::string("zyran47: TERM=") + (term ? term : "(unset)");
    int status = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &status) != OK)
        throw TerminalUnavailable(named + " has no terminfo entry; try TERM=xterm-256color");
    for (const char* cap : {"cup", "clear"}) {
        char* value = tigetstr(const_cast<char*>(cap));
        if (value == nullptr || value == reinterpret_cast<char*>(-1)) {
            del_curterm(cur_term);
            throw TerminalUnavailable(named + " cannot draw the game's screen; try TERM=xterm-256color");
        }
    }
    del_curterm(cur_term);
}

}  // namespace

// Anything written to stderr while curses runs (the sound libraries print
// on a machine without a sound card) would land on the screen: keep it in
// memory and show it after the terminal is restored.
void Terminal::CaptureStderr() {
    captureFd_ = memfd_create("zyran47-stderr", MFD_CLOEXEC);
    if (captureFd_ >= 0) {
        savedStderr_ = dup(STDERR_FILENO);
        dup2(captureFd_, STDERR_FILENO);
    }
    gShellState.stderrFd = savedStderr_;
}

void Terminal::StartCurses() {
    curses_ = newterm(nullptr, stdout, stdin);
    if (curses_ == nullptr) {
        if (savedStderr_ >= 0) dup2(savedStderr_, STDERR_FILENO);
        throw TerminalUnavailable("zyran47: the terminal cannot be set up");
    }
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    // Ctrl-S and Ctrl-Q are keys like others: with flow control on, Ctrl-S
    // would freeze the screen. The shell's modes come back at the end.
    if (termios modes {}; tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        def_prog_mode();
    }
    set_escdelay(25);
    curs_set(0);
    // The Linux console sends F1-F3 as ESC O P..R.
    define_key("\033OP", KEY_F(1));
    define_key("\033OQ", KEY_F(2));
    define_key("\033OR", KEY_F(3));
    // A mouse report is three raw bytes after ESC [ M: the decoder takes
    // them whole, which curses' own key for it would not.
    define_key("\033[M", 0);
}

// The strings that undo ours, and the handlers that send them.
void Terminal::PrepareRestore() {
    gShellState.sequenceLength = 0;
    AppendCap("sgr0");
    AppendCap("cnorm");
    AppendCap("rmkx");
    AppendCap("rmcup");
    RestoreOnEndingSignals(RestoreTerminal, /*crashesOnly=*/false);
    // A window resized while the game was stopped sends no SIGWINCH to it:
    // on resuming, the wait looks at the size again as if one had come.
    WakeOnSignals({SIGCONT, SIGHUP, SIGTERM});
}

Terminal::Terminal(bool verbose) : start_(MonotonicSeconds()), verbose_(verbose) {
    CheckTerminal();
    // Only the character type: numbers are read and written the same way
    // whatever the player's locale.
    std::setlocale(LC_CTYPE, "");
    surface_.unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    reader_ = std::make_unique<KeyReader>(*this, *this, surface_.unicode);
    gShellState.haveModes = tcgetattr(STDIN_FILENO, &gShellState.modes) == 0;
    CaptureStderr();
    StartCurses();
    SetUpColors();
    PrepareRestore();
}

Terminal::~Terminal() {
    DefaultSignals();
    curs_set(1);
    endwin();
    delscreen(curses_);
    if (savedStderr_ >= 0) {
        dup2(savedStderr_, STDERR_FILENO);
        if (verbose_) {
            std::string errors = CapturedErrors();
            WriteAll(STDERR_FILENO, errors.data(), errors.size());
        }
        close(savedStderr_);
    }
    if (captureFd_ >= 0) close(captureFd_);
}

std::string Terminal::CapturedErrors() const {
    std::string text;
    if (captureFd_ < 0) return text;
    char buffer[4096];
    for (off_t offset = 0;;) {
        ssize_t n = pread(captureFd_, buffer, sizeof buffer, offset);
        if (n <= 0 || text.size() > (1 << 16)) break;
        text.append(buffer, static_cast<size_t>(n));
        offset += n;
    }
    return text;
}

void Terminal::SetUpColors() {
    if (!has_colors() || start_color() != OK) return;
    if (COLORS >= 256 && COLOR_PAIRS >= 128)
        surface_.depth = ColorDepth::Palette256;
    else if (COLORS >= 16 && COLOR_PAIRS >= 128)
        surface_.depth = ColorDepth::Sixteen;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
        surface_.depth = ColorDepth::Eight;
    else
        return;
    int fgs = surface_.depth == ColorDepth::Eight ? 8 : 16;
    assume_default_colors(TerminalColor(kRestingFg, surface_.depth), TerminalColor(kRestingBg, surface_.depth));
    for (int fg = 0; fg < fgs; ++fg)
        for (int bg = 0; bg < 8; ++bg) {
            int pair = PairNumber(fg, bg, surface_.depth);
            if (pair != 0) init_pair(static_cast<short>(pair), static_cast<short>(TerminalColor(fg, surface_.depth)),
                                     static_cast<short>(TerminalColor(bg, surface_.depth)));
        }
}

double Terminal::Now() { return MonotonicSeconds() - start_; }

LocalTime Terminal::WallTime() { return SystemWallTime(); }

SurfaceSize Terminal::CursesSurface::Size() { return {LINES, COLS}; }

void Terminal::CursesSurface::Clear() {
    erase();
    clearok(curscr, TRUE);
}

void Terminal::CursesSurface::DrawRun(int row, int col, std::span<const Cell> cells) {
    for (const Cell& cell : cells) {
        int fg = cell.fg & 15;
        wchar_t text[2] = {static_cast<wchar_t>(unicode ? Cp437ToUnicode(cell.ch) : Cp437ToAscii(cell.ch)), 0};
        short pair = 0;
        attr_t attrs = A_NORMAL;
        if (depth == ColorDepth::Mono) {
            attrs = (fg == 0 && cell.bg != 0) ? A_REVERSE : (fg >= 8 ? A_BOLD : A_NORMAL);
        } else {
            pair = static_cast<short>(PairNumber(fg, cell.bg, depth));
            if (depth == ColorDepth::Eight && fg >= 8) attrs = A_BOLD;
        }
        cchar_t c;
        setcchar(&c, text, attrs, pair, nullptr);
        mvadd_wch(row, col++, &c);
    }
}

void Terminal::CursesSurface::PlaceCursor(int row, int col, bool visible) {
    if (visible) move(row, col);
    curs_set(visible ? 1 : 0);
}

void Terminal::CursesSurface::Flush() { refresh(); }

ByteSource::Got Terminal::Resized(std::string& bytes) {
    // A window being dragged sends a burst of resizes: draw once for all.
    presenter_.Invalidate();
    timeout(30);
    for (;;) {
        int code = getch();
        if (code == ERR) break;
        if (code != KEY_RESIZE) Take(code, bytes);
    }
    presenter_.Refresh();
    // Keys typed while the screen cannot be seen would act blindly.
    return presenter_.TooSmall() ? Got::Blind : Got::Interrupted;
}

// A key curses knows goes on as the bytes xterm sends for it, which the
// key reader decodes as it decodes the rest.
void Terminal::Take(int code, std::string& bytes) {
    if (code < KEY_MIN) {
        bytes += static_cast<char>(code);
        return;
    }
    switch (code) {
        case KEY_F(1): bytes += "\x1bOP"; break;
        case KEY_F(2): bytes += "\x1bOQ"; break;
        case KEY_F(3): bytes += "\x1bOR"; break;
        case KEY_UP: bytes += "\x1b[A"; break;
        case KEY_BACKSPACE: bytes += "\x7f"; break;
        case KEY_ENTER: bytes += "\r"; break;
        default: bytes += "\x1b[0~";  // a key of no use to the game
    }
}

void Terminal::DiscardPending() {
    flushinp();
    reader_->DiscardPending();
}

ByteSource::Got Terminal::ReadBefore(double deadline, std::string& bytes) {
    for (;;) {
        int ms = -1;
        if (!std::isinf(deadline)) ms = std::max(0, static_cast<int>(std::ceil((deadline - Now()) * 1000)));
        // What curses holds already, then a sleep in poll(), which any
        // signal ends (a resize, a resume) and which no signal restarts.
        timeout(0);
        int code = getch();
        if (code == ERR) {
            pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
            int ready = poll(fds, WakeFd() >= 0 ? 2 : 1, ms);
            // A terminal that is gone (its window closed, the line hung
            // up) says so at once and for ever: a wait that went round
            // again would spin. Readable with nothing read, three times
            // over, is the end of its input.
            if (EndAsked() || (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) ||
                (ready > 0 && (fds[0].revents & POLLIN) && ++emptyReads_ >= 3))
                throw CallerGone(CallerGone::Why::Dropped);
            if (ready > 0 && (fds[1].revents & POLLIN)) {
                DrainWake();
                if (winsize size {}; ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0)
                    resize_term(size.ws_row, size.ws_col);
                return Resized(bytes);
            }
            if (ready != 0) continue;  // input, or a signal: curses reads it
            return Got::Nothing;
        }
        emptyReads_ = 0;
        if (code == KEY_RESIZE) return Resized(bytes);
        if (presenter_.TooSmall()) return Got::Blind;
        Take(code, bytes);
        return Got::Bytes;
    }
}

}  // namespace zyran
