/*
 * Checks what is decided around a door's run: what the caller, the sysop and the board learn when
 * it ends, and how each command-line option changes DoorOptions. Both tests are tables run through
 * one function, FarewellFor for the ending and TakeDoorOption for the options. TakeDoorOption
 * answers with an empty string when it takes a value and with the refusal's text when it does not.
 * The settings it takes build up in the DoorOptions passed to it.
 */
#include "frontend/door/door_entry.h"

#include <gtest/gtest.h>

#include "support/outcomes.h"

namespace zyran {
namespace {

using testing::OutcomeOf;

// Each way a door's run ends, as the caller and the sysop are told of it,
// and the status the board gets back.
TEST(DoorEnd, EachOutcomeHasItsFarewellItsSysopLineAndItsStatus) {
    using Kind = Outcome::Kind;
    using Why = CallerGone::Why;
    // idle is the limit in minutes and shows in the text: 1 gives "1 minute", 0.5 gives "0.5
    // minutes". lostWhy is the line's own reason and matters when the caller was dropped: with one
    // the sysop reads "dropped: " and the reason, without one nothing.
    struct Case {
        Outcome outcome;
        double idle;
        const char* lostWhy;
        Farewell farewell;
    };
    const Case kCases[] = {
        {OutcomeOf(Kind::Ended), 5, "", {"", "", 0}},
        {OutcomeOf(Kind::Quit), 5, "", {"", "", 0}},
        {OutcomeOf(Kind::BrokenOff), 5, "", {"", "", 0}},
        {OutcomeOf(Kind::CallerGone, "", Why::TimeUp, true), 5, "", {"Your time on the board is up; your game is saved.", "", 0}},
        {OutcomeOf(Kind::CallerGone, "", Why::TimeUp, false), 5, "", {"Your time on the board is up.", "", 0}},
        {OutcomeOf(Kind::CallerGone, "", Why::Idle, true), 5, "", {"No key for 5 minutes; your game is saved.", "", 0}},
        {OutcomeOf(Kind::CallerGone, "", Why::Idle, false), 1, "", {"No key for 1 minute.", "", 0}},
        {OutcomeOf(Kind::CallerGone, "", Why::Idle, true), 0.5, "", {"No key for 0.5 minutes; your game is saved.", "", 0}},
        {OutcomeOf(Kind::CallerGone, "", Why::Dropped, true), 5, "write: Broken pipe", {"", "dropped: write: Broken pipe", 0}},
        {OutcomeOf(Kind::CallerGone, "", Why::Dropped, true), 5, "", {"", "", 0}},
        {OutcomeOf(Kind::Unreadable, "ZYRAN47.DAT: line 2"), 5, "", {"", "", 1}},
        {OutcomeOf(Kind::Failed, "ZYRAN47.DAT: write: No space left on device"), 5, "",
         {"Your game could not be kept on this board right now; the sysop has been told.",
          "ZYRAN47.DAT: write: No space left on device", 1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.farewell.caller + "|" + c.farewell.sysop);
        Farewell farewell = FarewellFor(c.outcome, c.idle, c.lostWhy);
        EXPECT_EQ(farewell.caller, c.farewell.caller);
        EXPECT_EQ(farewell.sysop, c.farewell.sysop);
        EXPECT_EQ(farewell.status, c.farewell.status);
    }
}

// The door's options as the command line gives them: each setting, and a
// value the door cannot use refused with why.
TEST(DoorOptionsTaken, EachOptionSetsItsSettingAndABadValueIsRefused) {
    auto code = [](const char* name) {
        // The table ends at an entry with a null name, as getopt_long's tables do. Codes are
        // looked up by name, so the test does not depend on their numbers.
        for (const option* o = kDoorOptions; o->name; ++o)
            if (std::string(o->name) == name) return o->val;
        ADD_FAILURE() << "no door option " << name;
        return 0;
    };
    // One object takes the settings in turn, so the checks after them also show that a later
    // option leaves the earlier ones standing.
    DoorOptions options;
    EXPECT_EQ(TakeDoorOption(code("door"), "DOOR32.SYS", options), "");
    EXPECT_FALSE(options.doorOnly);
    EXPECT_EQ(TakeDoorOption(code("socket"), "7", options), "");
    EXPECT_EQ(TakeDoorOption(code("music"), "off", options), "");
    EXPECT_EQ(TakeDoorOption(code("doorway"), "on", options), "");
    EXPECT_EQ(TakeDoorOption(code("idle"), "2.5", options), "");
    EXPECT_EQ(TakeDoorOption(code("utf8"), nullptr, options), "");
    EXPECT_EQ(options.dropFile, "DOOR32.SYS");
    EXPECT_EQ(options.socket, 7);
    EXPECT_EQ(options.music, DoorOptions::Music::Off);
    EXPECT_EQ(options.doorway, DoorOptions::Doorway::On);
    EXPECT_EQ(options.idleMinutes, 2.5);
    EXPECT_TRUE(options.utf8);
    EXPECT_TRUE(options.doorOnly);

    const struct {
        const char* option;
        const char* value;
        const char* why;
    } kRefused[] = {
        {"door", "", "--door takes the drop file's path"},
        {"socket", "3.5", "--socket takes a descriptor number, not '3.5'"},
        {"socket", "70000", "--socket takes a descriptor number, not '70000'"},
        {"music", "loud", "--music is on, off or auto, not 'loud'"},
        {"doorway", "", "--doorway is on, off or auto, not ''"},
        {"idle", "0", "--idle takes minutes from 0.01 to 1440, not '0'"},
        {"idle", "5m", "--idle takes minutes from 0.01 to 1440, not '5m'"},
    };
    for (const auto& r : kRefused) {
        // A new object for each row, so no refusal rests on what an earlier row set. 70000 is a
        // whole number but past the range, and 5m starts as a number but has a letter left over.
        DoorOptions fresh;
        EXPECT_EQ(TakeDoorOption(code(r.option), r.value, fresh), r.why) << r.option << "=" << r.value;
    }
}

}  // namespace
}  // namespace zyran
