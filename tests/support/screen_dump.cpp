// Plays the start-up on the headless front end in FOLDER with the keys
// given and prints the screen the player is shown at the first wait the
// keys do not answer, as JSON: 25 rows of [character, fg, bg] cells. The
// door's scenes compare what a caller's terminal shows with this.
#include <cstdio>
#include <string>

#include "app/play.h"
#include "console/cp437.h"
#include "frontend/shared/posix_storage.h"
#include "support/headless.h"

int main(int argc, char** argv) {
    using namespace zyran;
    if (argc != 3) {
        std::fprintf(stderr, "usage: screen_dump FOLDER KEYS\n");
        return 2;
    }
    Headless headless;
    PosixStorage files(argv[1]);
    HeadlessFrontEnd frontEnd(headless, files);
    headless.Type(argv[2]);
    // The keys end the run where the screen is to be read.
    Play(frontEnd);
    const Screen& shown = headless.presented();
    std::printf("[");
    for (int row = 1; row <= kScreenRows; ++row) {
        std::printf("%s[", row > 1 ? ",\n" : "");
        for (int col = 1; col <= kScreenCols; ++col) {
            const Cell& cell = shown.At(row, col);
            std::printf("%s[%u,%d,%d]", col > 1 ? "," : "", static_cast<unsigned>(Cp437ToUnicode(cell.ch)), cell.fg,
                        cell.bg);
        }
        std::printf("]");
    }
    std::printf("]\n");
    return 0;
}
