#include "exchange/loading.h"

#include "console/colors.h"
#include "exchange/startup.h"
#include "game/game.h"
#include "game/save_file.h"
#include "present/prompts.h"

namespace zyran {

Next LoadingStep(Game& game) {
    Console& con = game.console;
    con.SetColors(kBlack, kBrightWhite);
    con.MoveCursor(2, 1);
    PrintRule(con, ' ');
    PrintRule(con, ' ');
    con.MoveCursor(2, 1);
    con.PrintLine("Loading Data...");
    return Next{LoadGame};
}

Next LoadGame(Game& game) {
    Console& con = game.console;
    if (Status read = ReadSaveFile(game.saves, game.state); !read) {
        if (!read.missing()) {
            game.loadFailure = read.failure();
            return Next{AfterLoading};
        }
        // A file just written that cannot be found again would send us
        // round for ever.
        if (game.createdSaveFile)
            throw FatalError(std::string(kSaveFileName) + ": written but cannot be found again");
        return Next{CreateSaveFile};
    }
    game.loaded = true;
    con.MoveCursor(2, 1);
    con.PrintLine();
    return Next{AfterLoading};
}

Next CreateSaveFile(Game& game) {
    Console& con = game.console;
    con.SetColors(kBlack, kBrightWhite);
    con.MoveCursor(2, 1);
    PrintMarkup(con, "Data file (ZYRAN47.DAT) not found!");
    // The first save is where a folder the player may not write shows:
    // say what was being done, where, and what to do.
    if (Status written = WriteSaveFile(game.saves, NewSavedGame()); !written) {
        const Failure& failure = written.failure();
        std::string why = failure.reason.empty() ? failure.report : failure.reason;
        throw FatalError(std::string("cannot create ") + kSaveFileName + " in " + game.saves.Where() + ": " + why +
                         "; play in a folder you can write, or use -C DIR");
    }
    game.createdSaveFile = true;
    PrintMarkup(con, "A new one is being created...");
    con.MoveCursor(2, 1);
    con.PrintLine();
    return Next{LoadingStep};
}

}  // namespace zyran
