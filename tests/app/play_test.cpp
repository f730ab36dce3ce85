#include "app/play.h"

#include <gtest/gtest.h>

#include "game/save_file.h"
#include "io/key_decoder.h"
#include "support/headless.h"
#include "support/memory_storage.h"

namespace zyran {
namespace {

using testing::MemoryStorage;

const std::string kSaved = "\"01-02-1995\"\r\n0\r\n0\r\n3\r\n\"Welcome: MAILBOX 21\"\r\n\"||||\"\r\n";
const std::string kUnreadable = "\"01-02-1995\"\r\nlots\r\n";
// From the first question to Call:, past the last-play row.
const std::string kToCall = "nx" "n" "x";

FrontEndWords Offering() {
    FrontEndWords words;
    words.offerNewGame = {"Cannot be read: {report}", "New game? (Y/N)"};
    return words;
}

// How each run ends, as the one assembly types it for every entry.
TEST(Play, EachWayARunEndsIsItsOwnOutcome) {
    struct Case {
        const char* what;
        std::string save;  // empty: none
        std::string keys;
        int end;  // 0 the script's end, 1 Ctrl-C, 2 the caller idle
        FrontEndWords words;
        Outcome::Kind kind;
        bool saved;
        std::string report;
        std::vector<std::string> putAside;
        const char* saveAfter;  // a text the save then holds; nullptr: no save
    };
    const Case kCases[] = {
        {"QUIT", kSaved, kToCall + "QUIT\rx", 0, {}, Outcome::Kind::Quit, false, "", {}, "\r\n4\r\n"},
        {"the session limit", "\"01-02-1995\"\r\n0\r\n0\r\n10\r\n\"m\"\r\n\"c\"\r\n", "nxxxx", 0, {},
         Outcome::Kind::Ended, false, "", {}, nullptr},
        {"Ctrl-C", kSaved, kToCall, 1, {}, Outcome::Kind::BrokenOff, false, "", {}, "\r\n3\r\n"},
        {"a caller gone at Call:", kSaved, kToCall, 2, {}, Outcome::Kind::CallerGone, true, "", {}, "\r\n4\r\n"},
        {"a caller gone at the first question", kSaved, "", 2, {}, Outcome::Kind::CallerGone, false, "", {},
         "\r\n3\r\n"},
        {"an unreadable save, no offer", kUnreadable, "nx", 0, {}, Outcome::Kind::Unreadable, false,
         "ZYRAN47.DAT: line 2: the Luna flag is not a number: \"lots\"", {}, "lots"},
        {"an unreadable save the player keeps", kUnreadable, "nxn", 0, Offering(), Outcome::Kind::Unreadable, false,
         "ZYRAN47.DAT: line 2: the Luna flag is not a number: \"lots\"", {}, "lots"},
        {"an unreadable save put aside", kUnreadable, "nxy" + kToCall + "QUIT\rx", 0, Offering(),
         Outcome::Kind::Quit, false, "", {"ZYRAN47.DAT.bad"}, "\r\n1\r\n"},
    };
    for (const Case& c : kCases) {
        Headless headless;
        MemoryStorage files;
        if (!c.save.empty()) files.folder().files["ZYRAN47.DAT"] = c.save;
        HeadlessFrontEnd frontEnd(headless, files, c.words);
        if (c.end == 1) frontEnd.EndWith(RunBrokenOff());
        if (c.end == 2) frontEnd.EndWith(CallerGone(CallerGone::Why::Idle));
        headless.Type(c.keys);
        Outcome outcome = Play(frontEnd);
        EXPECT_EQ(outcome.kind, c.kind) << c.what << ": " << outcome.report;
        EXPECT_EQ(outcome.saved, c.saved) << c.what;
        EXPECT_EQ(outcome.report, c.report) << c.what;
        EXPECT_EQ(outcome.putAside, c.putAside) << c.what;
        auto save = files.folder().files.find("ZYRAN47.DAT");
        if (!c.saveAfter) {
            EXPECT_EQ(save, files.folder().files.end()) << c.what;
        } else {
            ASSERT_NE(save, files.folder().files.end()) << c.what;
            EXPECT_NE(save->second.find(c.saveAfter), std::string::npos) << c.what << ": " << save->second;
        }
    }
}

// The question shows the reader's report; what was put aside is told as it
// happens, and the old file is kept whole.
TEST(Play, AnUnreadableSavePutAsideIsKeptAndTold) {
    Headless headless;
    MemoryStorage files;
    files.folder().files["ZYRAN47.DAT"] = kUnreadable;
    files.folder().files["ZYRAN47.DAT.bad"] = "an earlier one";
    HeadlessFrontEnd frontEnd(headless, files, Offering());
    headless.Type("nx");
    bool asked = false;
    headless.OnKeyWait([&] {
        if (asked || headless.KeysLeft()) return;
        asked = true;
        EXPECT_EQ(headless.presented().RowText(1).substr(0, 30), "Cannot be read: ZYRAN47.DAT: l");
        EXPECT_EQ(headless.presented().RowText(2).substr(0, 15), "New game? (Y/N)");
        headless.Type("y");
    });
    Outcome outcome = Play(frontEnd);
    EXPECT_TRUE(asked);
    EXPECT_EQ(outcome.putAside, std::vector<std::string>{"ZYRAN47.DAT.bad.2"});
    EXPECT_EQ(files.folder().files["ZYRAN47.DAT.bad.2"], kUnreadable);
    EXPECT_EQ(files.folder().files["ZYRAN47.DAT.bad"], "an earlier one");
    EXPECT_EQ(frontEnd.notes, (std::vector<std::string>{"ZYRAN47.DAT: line 2: the Luna flag is not a number: \"lots\"",
                                                        "put aside as ZYRAN47.DAT.bad.2; a new game begins"}));
}

// A save that fails as the player quits is the run's failure, with the
// storage's report; so is one that fails as a caller goes.
TEST(Play, ASaveThatFailsIsTheRunsFailure) {
    for (int gone = 0; gone < 2; ++gone) {
        Headless headless;
        MemoryStorage files;
        files.folder().files["ZYRAN47.DAT"] = kSaved;
        HeadlessFrontEnd frontEnd(headless, files);
        if (gone) frontEnd.EndWith(CallerGone(CallerGone::Why::Dropped));
        headless.Type(gone ? kToCall : kToCall + "QUIT\r");
        // The save is read, not written, until the run ends.
        files.FailNextWrite("No space left on device");
        Outcome outcome = Play(frontEnd);
        EXPECT_EQ(outcome.kind, Outcome::Kind::Failed) << gone;
        EXPECT_EQ(outcome.report, "ZYRAN47.DAT: cannot be saved: No space left on device") << gone;
        EXPECT_NE(files.folder().files["ZYRAN47.DAT"].find("\r\n3\r\n"), std::string::npos) << gone;
    }
}

}  // namespace
}  // namespace zyran
