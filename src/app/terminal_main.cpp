// ZYRAN-47 on this machine: in a terminal with sound, in plain lines, from
// a script, or as a BBS door; the command line picks the front end.
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/play.h"
#include "frontend/curses/terminal_front_end.h"
#include "frontend/door/door_entry.h"
#include "frontend/plain/plain_front_end.h"
#include "frontend/script/script_front_end.h"

#ifndef ZYRAN_VERSION
// Used when the build defines no version, so that --version still has something to print.
#define ZYRAN_VERSION "unknown"
#endif

namespace {

// The help is printed in three parts: this head, the door options' own help, then kUsageTail. The
// head therefore ends with an option line, and the tail begins with one.
constexpr char kUsageHead[] =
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
    "      --verbose        show what the sound libraries print (kept back by default)\n";

constexpr char kUsageTail[] =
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

struct Options {
    // Points into argv, and stays null when no --directory was given; the game is then played in
    // the current folder.
    const char* directory = nullptr;
    zyran::OwnMachineOptions own;
    zyran::DoorOptions door;
};

// The program's front ends, as the command line picks them: the first
// that is asked for plays. A new front end is a row.
struct FrontEndEntry {
    const char* name;
    // Asked in table order once the whole command line has been read, so a row sees the final
    // options and not the order they were typed in.
    bool (*asked)(const Options&);
    int (*run)(const Options&);
};
// The order is the precedence: --door wins over --script, and --script over --plain. With --script
// and --plain together the script row runs, with own.plain set for it to see. The last row accepts
// everything, so a new row must go above it.
constexpr FrontEndEntry kFrontEnds[] = {
    {"door", [](const Options& o) { return !o.door.dropFile.empty(); },
     [](const Options& o) { return zyran::PlayDoor(o.door, zyran::Play); }},
    {"script", [](const Options& o) { return !o.own.script.empty(); },
     [](const Options& o) { return zyran::PlayScript(o.own, zyran::Play); }},
    {"plain", [](const Options& o) { return o.own.plain; },
     [](const Options& o) { return zyran::PlayPlain(o.own, zyran::Play); }},
    {"terminal", [](const Options&) { return true; },
     [](const Options& o) { return zyran::PlayTerminal(o.own, zyran::Play); }},
};

// Gives back the exit status for a wrong command line, so a caller can print the reason and return
// in one statement.
int Refuse(const std::string& why) {
    std::fprintf(stderr, "zyran47: %s; try 'zyran47 --help'\n", why.c_str());
    return 2;
}

// Returns the exit status when the program should end here, -1 to play.
int ParseOptions(int argc, char** argv, Options& options) {
    // Long options without a letter get codes from 256 up, beyond any character, so none can be
    // taken for a short option. The door's codes must differ from these as well, because the
    // switch below matches these first.
    enum { kMute = 256, kHelp, kVersion, kVerbose, kPlain, kScript };
    std::vector<option> longOptions = {
        {"directory", required_argument, nullptr, 'C'}, {"mute", no_argument, nullptr, kMute},
        {"plain", no_argument, nullptr, kPlain},        {"script", required_argument, nullptr, kScript},
        {"verbose", no_argument, nullptr, kVerbose},    {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersion},
    };
    // The door's table ends at a row with a null name. The copy stops before that row, and the
    // joined list gets its own end mark, which getopt_long needs to know where to stop.
    for (const option* door = zyran::kDoorOptions; door->name; ++door) longOptions.push_back(*door);
    longOptions.push_back({nullptr, 0, nullptr, 0});
    // Keeps getopt from printing its own messages; the wording comes from the cases below.
    opterr = 0;
    // The leading colon in ":C:" makes a missing argument come back as ':' instead of '?', so the
    // two mistakes can be told apart.
    for (int c; (c = getopt_long(argc, argv, ":C:", longOptions.data(), nullptr)) != -1;) {
        switch (c) {
            case 'C': options.directory = optarg; break;
            case kMute: options.own.mute = true; break;
            case kVerbose: options.own.verbose = true; break;
            // Set for both kinds of front end, because --door may still follow on the command
            // line.
            case kPlain: options.own.plain = options.door.plain = true; break;
            case kScript: {
                // Made absolute before the chdir further down, so a relative script path is taken
                // from the folder the program was started in, not from --directory. A file that
                // does not exist is refused here too. With a null buffer realpath allocates the
                // result, which is why it is freed.
                char* found = realpath(optarg, nullptr);
                if (!found) {
                    std::fprintf(stderr, "zyran47: %s: %s\n", optarg, std::strerror(errno));
                    return 2;
                }
                options.own.script = found;
                std::free(found);
                break;
            }
            case kHelp: std::printf("%s%s%s", kUsageHead, zyran::kDoorOptionsHelp, kUsageTail); return 0;
            case kVersion: std::printf("zyran47 (ZYRAN-47) version %s\n", ZYRAN_VERSION); return 0;
            // optind has already moved past the option, so the word before it is the one to quote:
            // a command line ending in --script gives "option '--script' needs an argument".
            case ':': return Refuse(std::string("option '") + argv[optind - 1] + "' needs an argument");
            default:
                if (c >= zyran::kDoorOptionCodes) {
                    // An empty string means the option was taken; otherwise it is the reason for
                    // refusing it.
                    if (std::string why = zyran::TakeDoorOption(c, optarg, options.door); !why.empty()) {
                        std::fprintf(stderr, "zyran47: %s\n", why.c_str());
                        return 2;
                    }
                } else if (optopt != 0 && optopt < 256) {
                    // For an unknown short option optopt holds its letter, so -x is quoted as '-x'
                    // even inside a cluster of letters. It is 0 for an unknown long option, and
                    // 256 or more for one such as --mute=yes that takes no argument; both of those
                    // quote the whole word below.
                    return Refuse(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
                } else {
                    return Refuse(std::string("unknown option '") + argv[optind - 1] + "'");
                }
        }
    }
    // getopt_long leaves words that are not options from optind on, and the game takes none.
    if (optind < argc) return Refuse(std::string("unexpected argument '") + argv[optind] + "'");
    // Checked after the loop, since --door may come later than the options that depend on it.
    if (options.door.doorOnly && options.door.dropFile.empty())
        return Refuse("--socket, --utf8, --music, --doorway, --idle and --sysop-stderr go with --door");
    // The door changes folder itself, once it has read the drop file from
    // here and can tell the caller why the folder cannot be played in.
    if (!options.door.dropFile.empty()) {
        if (options.directory) options.door.directory = options.directory;
    } else if (options.directory && chdir(options.directory) != 0) {
        std::fprintf(stderr, "zyran47: %s: %s\n", options.directory, std::strerror(errno));
        return 2;
    }
    // Not a valid exit status, so it cannot be confused with the 0 of --help and --version.
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // Zero ends the program as well: help or the version has been printed and there is nothing to
    // play.
    if (int status = ParseOptions(argc, argv, options); status >= 0) return status;
    // Past a file-size limit a write fails with EFBIG and is reported like a
    // full disk, instead of the signal killing the game mid-save.
    std::signal(SIGXFSZ, SIG_IGN);
    for (const FrontEndEntry& entry : kFrontEnds)
        if (entry.asked(options)) return entry.run(options);
    // The terminal row accepts every command line, so this is reached only if that row is taken
    // out of the table.
    return 2;
}
