/*
 * Puts a console and a game on the devices a front end supplies, runs the steps from StartUp on,
 * and turns a normal return or an exception into an Outcome, so that callers need not catch what
 * the handlers here take.
 */
#include "app/play.h"

#include <exception>

#include "console/console.h"
#include "exchange/startup.h"
#include "game/endings.h"
#include "game/game.h"
#include "io/key_decoder.h"

namespace zyran {

Outcome Play(FrontEnd& frontEnd) {
    Console console(Devices{frontEnd.clock(), frontEnd.keys(), frontEnd.display(), frontEnd.sound(),
                            frontEnd.random(), frontEnd.art()});
    Game game(console, frontEnd.saves(), frontEnd.words());
    game.frontEnd = &frontEnd;
    Outcome outcome;
    try {
        RunGame(game, Next{StartUp});
        outcome.kind = game.quit ? Outcome::Kind::Quit : Outcome::Kind::Ended;
    } catch (const CallerGone& gone) {
        // Saved as QUIT saves, where a game is in play.
        outcome.why = gone.why;
        // The save can fail too: the outcome then becomes Failed with the save's report, though
        // the caller is gone as well.
        if (Result<bool> saved = SaveIfInPlay(game); saved) {
            outcome.kind = Outcome::Kind::CallerGone;
            outcome.saved = saved.value();
        } else {
            outcome.kind = Outcome::Kind::Failed;
            outcome.report = saved.failure().report;
        }
    } catch (const RunBrokenOff&) {
        outcome.kind = Outcome::Kind::BrokenOff;
    } catch (const UnreadableSave& e) {
        outcome.kind = Outcome::Kind::Unreadable;
        outcome.report = e.what();
    } catch (const std::exception& e) {
        // Handlers are tried in order, so this general one stands last.
        outcome.kind = Outcome::Kind::Failed;
        outcome.report = e.what();
    }
    outcome.putAside = game.putAside;
    return outcome;
}

}  // namespace zyran
