/*
 * Brings the saved game into memory at start-up, or makes a first save where there is none.
 * LoadingStep shows its message and goes on to LoadGame; a missing file leads to CreateSaveFile,
 * which writes a new game and returns to LoadingStep, so the new file is read like any other.
 * Other read failures are kept in game.loadFailure for OfferNewGame, which can put the file aside
 * and go back to StartUp.
 */
#include "exchange/loading.h"

#include "console/colors.h"
#include "exchange/startup.h"
#include "game/game.h"
#include "game/save_file.h"
#include "present/prompts.h"
#include "present/text.h"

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
    // Set only after a good read; RunDoor saves for a departed caller only when this is true.
    game.loaded = true;
    con.MoveCursor(2, 1);
    con.PrintLine();
    return Next{AfterLoading};
}

Next OfferNewGame(Game& game) {
    Console& con = game.console;
    // loadFailure must be set before this step runs, as LoadGame does when a file exists but
    // cannot be read.
    const std::string report = game.loadFailure->report;
    game.Note(report);
    con.SetColors(kBlack, kBrightWhite);
    con.ClearScreen();
    int row = 1;
    for (std::string line : game.words.offerNewGame) {
        // The 8 is the length of the placeholder, and only the first one on a line is filled in.
        if (size_t at = line.find("{report}"); at != std::string::npos) line.replace(at, 8, report);
        con.MoveCursor(row++, 1);
        // Cut to 79 characters, so a long report cannot run over onto the row of the next line.
        con.PrintLine(line.substr(0, 79));
    }
    char answer = 0;
    while (answer != 'Y' && answer != 'N') answer = UpperCase(con.ReadKey(1))[0];
    if (answer == 'N') throw UnreadableSave(report);
    // Done before a new game can write its save, so the old file is not overwritten. If it fails,
    // the run ends here.
    Result<std::string> aside = game.saves.PutAside(kSaveFileName);
    if (!aside) throw FatalError(std::string(kSaveFileName) + ": " + aside.failure().report);
    game.putAside.push_back(aside.value());
    game.Note("put aside as " + aside.value() + "; a new game begins");
    if (game.words.sayWhereKept) {
        con.MoveCursor(row + 1, 1);
        con.PrintLine("The old file is kept as");
        con.MoveCursor(row + 2, 1);
        con.PrintLine((game.saves.Where() + "/" + aside.value()).substr(0, 79));
        PressAnyKey(con);
    }
    // A new game, from the first question: nothing of the old one stays.
    game.state = GameState{};
    game.loadFailure.reset();
    // Were createdSaveFile left true, the next LoadGame would take the file just put aside for one
    // that vanished and stop the run.
    game.loaded = game.over = game.createdSaveFile = false;
    return Next{StartUp};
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
