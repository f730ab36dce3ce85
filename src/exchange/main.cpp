// ZYRAN-47: the game in a terminal, with sound.
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/random_source.h"
#include "exchange/startup.h"
#include "frontend/posix_storage.h"
#include "frontend/sdl_sound.h"
#include "frontend/silence.h"
#include "frontend/terminal.h"
#include "game/game.h"
#include "game/save_file.h"

#ifndef ZYRAN_VERSION
// Used only when the build defines no version of its own.
#define ZYRAN_VERSION "unknown"
#endif

namespace {

// Written by hand beside the option table in ParseOptions, so an option added there needs its line
// here. The exit statuses listed are the ones ParseOptions and main return.
constexpr char kUsage[] =
    "Usage: zyran47 [OPTION]...\n"
    "A hacking simulation for a 25x80 colour text screen: dial numbers at the\n"
    "Call: prompt and follow the clues to the win.\n"
    "\n"
    "  -C, --directory=DIR  play in DIR: the save file and the art files are there\n"
    "      --mute           play without sound; no sound device is opened\n"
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

// The directory points into argv, so it is not owned and needs no freeing; null means the folder
// the program was started in.
struct Options {
    bool mute = false;
    const char* directory = nullptr;
};

// Returns the exit status when the program should end here, -1 to play.
int ParseOptions(int argc, char** argv, Options& options) {
    // The codes start at 256, above every character code, so a long option cannot be mistaken for
    // a letter such as C. The optopt test below relies on this too.
    enum { kMute = 256, kHelp, kVersion };
    const option kLong[] = {
        {"directory", required_argument, nullptr, 'C'},
        {"mute", no_argument, nullptr, kMute},
        {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    // Silences getopt's own messages, as the cases below print theirs.
    opterr = 0;
    for (;;) {
        int longIndex = -1;
        // The leading colon makes a missing argument come back as ':' instead of '?', so it gets
        // its own message.
        int c = getopt_long(argc, argv, ":C:", kLong, &longIndex);
        if (c == -1) break;
        switch (c) {
            case 'C': options.directory = optarg; break;
            case kMute: options.mute = true; break;
            case kHelp: std::fputs(kUsage, stdout); return 0;
            case kVersion: std::printf("zyran47 (ZYRAN-47) version %s\n", ZYRAN_VERSION); return 0;
            case ':':
                std::fprintf(stderr, "zyran47: option '%s' needs an argument; try 'zyran47 --help'\n",
                             argv[optind - 1]);
                return 2;
            default:
                // An unknown short option such as -x leaves its letter in optopt. An unknown long
                // one leaves 0, so the whole word is taken from argv, where optind has already
                // moved past it.
                if (optopt != 0 && optopt < 256)
                    std::fprintf(stderr, "zyran47: unknown option '-%c'; try 'zyran47 --help'\n", optopt);
                else
                    std::fprintf(stderr, "zyran47: unknown option '%s'; try 'zyran47 --help'\n", argv[optind - 1]);
                return 2;
        }
    }
    // No plain words are accepted, so whatever is left after the options is refused, and only the
    // first is named.
    if (optind < argc) {
        std::fprintf(stderr, "zyran47: unexpected argument '%s'; try 'zyran47 --help'\n", argv[optind]);
        return 2;
    }
    // Done once the whole command line has proved good, with the last -C given. From here on "."
    // means this folder, which is how the save and art files come from it.
    if (options.directory && chdir(options.directory) != 0) {
        std::fprintf(stderr, "zyran47: %s: %s\n", options.directory, std::strerror(errno));
        return 2;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zyran;
    Options options;
    // Help and version end here with 0, before the terminal or the save file is touched; only -1
    // goes on to play.
    if (int status = ParseOptions(argc, argv, options); status >= 0) return status;
    // Past a file-size limit a write fails with EFBIG and is reported like a
    // full disk, instead of the signal killing the game mid-save.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        // Checked before the save file is held, so a terminal that cannot be used stops the run
        // with no file involved.
        Terminal::CheckTerminal();
    } catch (const TerminalUnavailable& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    // One game per save file: a second copy on the same folder would write
    // over this one's progress when it quits.
    PosixStorage files(".");
    if (Status held = files.Hold(kSaveFileName); !held) {
        // Only this kind of failure names a process, so the others print their report instead.
        if (held.failure().kind == Failure::Kind::Held)
            std::fprintf(stderr, "%s is in use by another game (process %ld); play in another folder with -C DIR\n",
                         kSaveFileName, held.failure().holder);
        else
            std::fprintf(stderr, "zyran47: %s: %s\n", kSaveFileName, held.failure().report.c_str());
        return 1;
    }
    // Both live outside the block that owns the terminal, so the message is still there once the
    // terminal has been given back.
    std::string failure;
    int status = 0;
    try {
        // Each object is declared after the ones it refers to: the sound takes the terminal as its
        // clock, the console takes the devices and the game takes the console. Destruction runs
        // the other way, so none is left pointing at something already gone.
        Terminal terminal;
        std::unique_ptr<SoundSink> sound;
        // With --mute no SdlSound is built, so SDL audio is not started at all.
        if (options.mute)
            sound = std::make_unique<Silence>();
        else
            sound = std::make_unique<SdlSound>(terminal);
        SeededRandom random;
        Console console(Devices{terminal, terminal, terminal.display(), *sound, random, files});
        Game game(console, files);
        // An exception from the game becomes status 1 here, while the terminal still exists. One
        // thrown while the terminal is being set up passes to the outer handler and gives 2.
        try {
            RunGame(game, Next{StartUp});
        } catch (const std::exception& e) {
            failure = e.what();
            status = 1;
        }
        // Leaving this scope gives the terminal back before the report.
    } catch (const TerminalUnavailable& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    if (!failure.empty()) std::fprintf(stderr, "zyran47: %s\n", failure.c_str());
    return status;
}
