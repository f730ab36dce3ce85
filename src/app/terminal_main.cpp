// ZYRAN-47: the game in a terminal, with sound.
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "app/door_main.h"
#include "app/play.h"
#include "frontend/curses/terminal_front_end.h"
#include "frontend/plain/plain_front_end.h"
#include "frontend/script/script_front_end.h"
#include "frontend/shared/posix_storage.h"
#include "game/save_file.h"

#ifndef ZYRAN_VERSION
#define ZYRAN_VERSION "unknown"
#endif

namespace {

constexpr char kUsage[] =
    "Usage: zyran47 [OPTION]...\n"
    "A hacking simulation for a 25x80 colour text screen: dial numbers at the\n"
    "Call: prompt and follow the clues to the win.\n"
    "\n"
    "  -C, --directory=DIR  play in DIR: the save file and the art files are there\n"
    "      --plain          play in plain lines, without a screen: for a screen\n"
    "                       reader or a braille display, a dumb terminal, a pipe;\n"
    "                       with --door, a board's plain entry for its callers\n"
    "      --script=FILE    play the keys of FILE on virtual time, without a\n"
    "                       terminal, and write each screen it waits on (with\n"
    "                       --plain, the run's plain lines); the end of FILE saves\n"
    "      --mute           play without sound; no sound device is opened\n"
    "      --verbose        show what the sound libraries print (kept back by default)\n"
    "      --door=FILE      run as a BBS door for the caller in drop file FILE\n"
    "                       (DOOR32.SYS, DOOR.SYS or DORINFO1.DEF); each caller's\n"
    "                       game is kept in DIR/players/\n"
    "      --socket=FD      as a door: the caller's telnet socket is FD\n"
    "      --utf8           as a door: write UTF-8 instead of CP437\n"
    "      --music=WHEN     as a door: ANSI music on, off, or auto (for terminals\n"
    "                       that say they play it; the default)\n"
    "      --doorway=WHEN   as a door: CTerm's doorway mode on, off, or auto (for\n"
    "                       SyncTERM, unless the board drops NULs; the default)\n"
    "      --idle=MINUTES   as a door: let a caller go after MINUTES without a key\n"
    "                       (default 5); the game is saved\n"
    "      --sysop-stderr   as a door: the sysop's lines on stderr too (boards show\n"
    "                       a door's stderr to the caller; they are in DIR/zyran47.log,\n"
    "                       or the system log where that cannot be written)\n"
    "      --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "Files, in the folder played in:\n"
    "  ZYRAN47.DAT    the saved game; delete it to start a new game\n"
    "  ZYRANINT.ANS, zyranpc.dat, zyranla.dat\n"
    "                 optional ANSI art, any letter case\n"
    "\n"
    "Keys: F1 or HELP the command summary; F2 or QUIT save and leave;\n"
    "      F3 or Up redial the last entry; Ctrl-C ends the run without saving.\n"
    "      A number is typed as ###-#### and Enter at the Call: prompt.\n"
    "\n"
    "Exit status: 0 when the game ends, 1 when a file failure stopped it or\n"
    "another game is playing in the same folder, 2 for a wrong command line\n"
    "or a terminal it cannot use.\n";

constexpr char kWithoutAScreen[] = "zyran47 --plain plays without a screen, in plain lines.";

struct Options {
    bool mute = false;
    bool plain = false;
    // The script's path, made absolute before -C changes folder.
    std::string script;
    bool verbose = false;
    const char* directory = nullptr;
    bool door = false;
    bool doorOnly = false;  // an option that only a door takes was given
    zyran::DoorOptions doorOptions;
};

bool Number(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

// Returns the exit status when the program should end here, -1 to play.
int ParseOptions(int argc, char** argv, Options& options) {
    enum { kMute = 256, kHelp, kVersion, kDoor, kSocket, kUtf8, kMusic, kIdle, kVerbose, kPlain, kScript, kSysopStderr, kDoorway };
    const option kLong[] = {
        {"directory", required_argument, nullptr, 'C'},
        {"mute", no_argument, nullptr, kMute},
        {"plain", no_argument, nullptr, kPlain},
        {"script", required_argument, nullptr, kScript},
        {"verbose", no_argument, nullptr, kVerbose},
        {"door", required_argument, nullptr, kDoor},
        {"socket", required_argument, nullptr, kSocket},
        {"utf8", no_argument, nullptr, kUtf8},
        {"music", required_argument, nullptr, kMusic},
        {"idle", required_argument, nullptr, kIdle},
        {"sysop-stderr", no_argument, nullptr, kSysopStderr},
        {"doorway", required_argument, nullptr, kDoorway},
        {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;
    for (;;) {
        int longIndex = -1;
        int c = getopt_long(argc, argv, ":C:", kLong, &longIndex);
        if (c == -1) break;
        switch (c) {
            case 'C': options.directory = optarg; break;
            case kMute: options.mute = true; break;
            case kScript: {
                char* found = realpath(optarg, nullptr);
                if (!found) {
                    std::fprintf(stderr, "zyran47: %s: %s\n", optarg, std::strerror(errno));
                    return 2;
                }
                options.script = found;
                std::free(found);
                break;
            }
            case kPlain:
                options.plain = true;
                options.doorOptions.plain = true;
                break;
            case kVerbose: options.verbose = true; break;
            case kDoor:
                options.door = true;
                options.doorOptions.dropFile = optarg;
                break;
            case kSocket: {
                double fd = 0;
                if (!Number(optarg, 0, 65535, fd) || fd != static_cast<int>(fd)) {
                    std::fprintf(stderr, "zyran47: --socket takes a descriptor number, not '%s'\n", optarg);
                    return 2;
                }
                options.doorOptions.socket = static_cast<int>(fd);
                options.doorOnly = true;
                break;
            }
            case kUtf8:
                options.doorOptions.utf8 = true;
                options.doorOnly = true;
                break;
            case kMusic:
                if (std::strcmp(optarg, "on") == 0) options.doorOptions.music = zyran::DoorOptions::Music::On;
                else if (std::strcmp(optarg, "off") == 0) options.doorOptions.music = zyran::DoorOptions::Music::Off;
                else if (std::strcmp(optarg, "auto") == 0) options.doorOptions.music = zyran::DoorOptions::Music::Auto;
                else {
                    std::fprintf(stderr, "zyran47: --music is on, off or auto, not '%s'\n", optarg);
                    return 2;
                }
                options.doorOnly = true;
                break;
            case kDoorway:
                if (std::strcmp(optarg, "on") == 0) options.doorOptions.doorway = zyran::DoorOptions::Doorway::On;
                else if (std::strcmp(optarg, "off") == 0) options.doorOptions.doorway = zyran::DoorOptions::Doorway::Off;
                else if (std::strcmp(optarg, "auto") == 0) options.doorOptions.doorway = zyran::DoorOptions::Doorway::Auto;
                else {
                    std::fprintf(stderr, "zyran47: --doorway is on, off or auto, not '%s'\n", optarg);
                    return 2;
                }
                options.doorOnly = true;
                break;
            case kSysopStderr:
                options.doorOptions.sysopStderr = true;
                options.doorOnly = true;
                break;
            case kIdle:
                if (!Number(optarg, 0.01, 1440, options.doorOptions.idleMinutes)) {
                    std::fprintf(stderr, "zyran47: --idle takes minutes from 0.01 to 1440, not '%s'\n", optarg);
                    return 2;
                }
                options.doorOnly = true;
                break;
            case kHelp: std::fputs(kUsage, stdout); return 0;
            case kVersion: std::printf("zyran47 (ZYRAN-47) version %s\n", ZYRAN_VERSION); return 0;
            case ':':
                std::fprintf(stderr, "zyran47: option '%s' needs an argument; try 'zyran47 --help'\n",
                             argv[optind - 1]);
                return 2;
            default:
                if (optopt != 0 && optopt < 256)
                    std::fprintf(stderr, "zyran47: unknown option '-%c'; try 'zyran47 --help'\n", optopt);
                else
                    std::fprintf(stderr, "zyran47: unknown option '%s'; try 'zyran47 --help'\n", argv[optind - 1]);
                return 2;
        }
    }
    if (optind < argc) {
        std::fprintf(stderr, "zyran47: unexpected argument '%s'; try 'zyran47 --help'\n", argv[optind]);
        return 2;
    }
    if (options.doorOnly && !options.door) {
        std::fprintf(stderr, "zyran47: --socket, --utf8, --music, --doorway, --idle and --sysop-stderr go with --door; try 'zyran47 "
                     "--help'\n");
        return 2;
    }
    // The door changes folder itself, once it has read the drop file from
    // here and can tell the caller why the folder cannot be played in.
    if (options.door) {
        if (options.directory) options.doorOptions.directory = options.directory;
        return -1;
    }
    if (options.directory && chdir(options.directory) != 0) {
        std::fprintf(stderr, "zyran47: %s: %s\n", options.directory, std::strerror(errno));
        return 2;
    }
    return -1;
}

void WriteOut(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// A file failure, or a save the player would not put aside, is 1; any
// other end is the game's own.
int ExitStatus(const zyran::Outcome& outcome) {
    using Kind = zyran::Outcome::Kind;
    return outcome.kind == Kind::Failed || outcome.kind == Kind::Unreadable ? 1 : 0;
}

// Holds the folder's save for this game and plays the front end `play`
// makes; what the player should know is said once the terminal is back.
template <class PlayOn>
int PlayInFolder(PlayOn play) {
    using namespace zyran;
    // One game per save file: a second copy on the same folder would write
    // over this one's progress when it quits.
    PosixStorage files(".");
    if (Status held = files.Hold(kSaveFileName); !held) {
        if (held.failure().kind == Failure::Kind::Held)
            std::fprintf(stderr, "%s is in use by another game (process %ld); play in another folder with -C DIR\n",
                         kSaveFileName, held.failure().holder);
        else
            std::fprintf(stderr, "zyran47: %s: %s\n", kSaveFileName, held.failure().report.c_str());
        return 1;
    }
    Outcome outcome;
    bool silent = false;
    if (int status = play(files, outcome, silent); status >= 0) return status;
    // The player asked for sound and none could be had: one line, not the
    // sound libraries' own (those come with --verbose).
    if (silent) std::fprintf(stderr, "zyran47: no sound device: playing silently\n");
    for (const std::string& aside : outcome.putAside)
        std::fprintf(stderr, "zyran47: the save that could not be read is kept as %s/%s\n", files.Where().c_str(),
                     aside.c_str());
    if (!outcome.report.empty()) std::fprintf(stderr, "zyran47: %s\n", outcome.report.c_str());
    return ExitStatus(outcome);
}

int RunTerminal(const Options& options) {
    using namespace zyran;
    try {
        Terminal::CheckTerminal();
    } catch (const TerminalUnavailable& e) {
        std::fprintf(stderr, "%s\n%s\n", e.what(), kWithoutAScreen);
        return 2;
    }
    return PlayInFolder([&](Storage& files, Outcome& outcome, bool& silent) {
        try {
            TerminalFrontEnd terminal(files, options.mute, options.verbose);
            outcome = Play(terminal);
            silent = terminal.Silent();
            // Leaving this scope gives the terminal back before the report.
        } catch (const TerminalUnavailable& e) {
            std::fprintf(stderr, "%s\n%s\n", e.what(), kWithoutAScreen);
            return 2;
        }
        return -1;
    });
}

int RunPlain(const Options& options) {
    using namespace zyran;
    return PlayInFolder([&](Storage& files, Outcome& outcome, bool& silent) {
        PlainFrontEnd plain(files, options.mute);
        outcome = Play(plain);
        silent = plain.Silent();
        return -1;
    });
}

int RunScript(const Options& options) {
    using namespace zyran;
    // A script's keys, read whole.
    Result<std::string> script = PosixStorage::ReadPath(options.script, 16 << 20);
    if (!script) {
        std::fprintf(stderr, "zyran47: %s: %s\n", options.script.c_str(), script.failure().report.c_str());
        return 2;
    }
    return PlayInFolder([&](Storage& files, Outcome& outcome, bool&) {
        try {
            ScriptFrontEnd scripted(script.value(), files, options.plain, WriteOut);
            outcome = Play(scripted);
        } catch (const BadScript& e) {
            std::fprintf(stderr, "zyran47: %s: %s\n", options.script.c_str(), e.what());
            return 2;
        }
        return -1;
    });
}

int RunDoorEntry(const Options& options) { return zyran::RunDoor(options.doorOptions); }

// The program's front ends, as the command line picks them: the first
// that is asked for plays. A new front end is a row.
struct FrontEndEntry {
    const char* name;
    bool (*asked)(const Options&);
    int (*run)(const Options&);
};
constexpr FrontEndEntry kFrontEnds[] = {
    {"door", [](const Options& o) { return o.door; }, RunDoorEntry},
    {"script", [](const Options& o) { return !o.script.empty(); }, RunScript},
    {"plain", [](const Options& o) { return o.plain; }, RunPlain},
    {"terminal", [](const Options&) { return true; }, RunTerminal},
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int status = ParseOptions(argc, argv, options); status >= 0) return status;
    // Past a file-size limit a write fails with EFBIG and is reported like a
    // full disk, instead of the signal killing the game mid-save.
    std::signal(SIGXFSZ, SIG_IGN);
    for (const FrontEndEntry& entry : kFrontEnds)
        if (entry.asked(options)) return entry.run(options);
    return 2;
}
