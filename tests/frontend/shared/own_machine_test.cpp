/*
 * Checks what a finished run reports to the shell and to the player. One table pairs an outcome
 * with the exit status and text expected for it, and a single loop feeds each row to ExitStatus
 * and Told. Only the unreadable and failed outcomes give status 1.
 */
#include "frontend/shared/own_machine.h"

#include <gtest/gtest.h>

#include "support/outcomes.h"

namespace zyran {
namespace {

using testing::OutcomeOf;

// Each way a run ends, as a player on their own machine is told of it once
// the terminal is back, and the program's exit status.
TEST(OwnMachineEnd, EachOutcomeHasItsStatusAndItsLines) {
    using Kind = Outcome::Kind;
    struct Case {
        Outcome outcome;
        bool silent;
        int status;
        const char* told;
    };
    // Built apart from the table because its file names are set after OutcomeOf returns. Told
    // gives one line to each name, in this order.
    Outcome putAside = OutcomeOf(Kind::Quit);
    putAside.putAside = {"ZYRAN47.DAT.bad", "ZYRAN47.DAT.bad.2"};
    const Case kCases[] = {
        {OutcomeOf(Kind::Ended), false, 0, ""},
        {OutcomeOf(Kind::Quit), true, 0, "zyran47: no sound device: playing silently\n"},
        {OutcomeOf(Kind::BrokenOff), false, 0, ""},
        {OutcomeOf(Kind::CallerGone, "", CallerGone::Why::Dropped, true), false, 0, ""},
        {OutcomeOf(Kind::Unreadable, "ZYRAN47.DAT: line 2: the Luna flag is not a number: \"lots\""), false, 1,
         "zyran47: ZYRAN47.DAT: line 2: the Luna flag is not a number: \"lots\"\n"},
        {OutcomeOf(Kind::Failed, "ZYRAN47.DAT: write: No space left on device"), false, 1,
         "zyran47: ZYRAN47.DAT: write: No space left on device\n"},
        {putAside, false, 0,
         "zyran47: the save that could not be read is kept as /games/z/ZYRAN47.DAT.bad\n"
         "zyran47: the save that could not be read is kept as /games/z/ZYRAN47.DAT.bad.2\n"},
    };
    for (const Case& c : kCases) {
        // Quit stands in two rows, so this number alone does not tell which of them failed.
        SCOPED_TRACE(static_cast<int>(c.outcome.kind));
        EXPECT_EQ(ExitStatus(c.outcome), c.status);
        EXPECT_EQ(Told(c.outcome, "/games/z", c.silent), c.told);
    }
}

}  // namespace
}  // namespace zyran
