/*
 * Pins down the save file's text format and how it is written, read, checked and deleted. The
 * format is tested on strings first: SaveFileText makes the text, ReadSaveText fills a GameState
 * from it, and CheckSaveText judges an offered file more strictly. The same text then goes through
 * a storage device, on disk for permissions, links and full disks, and in memory for injected
 * failures. Throughout, a failed write must leave the previous save unchanged.
 */
#include "game/save_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "frontend/shared/posix_storage.h"
#include "support/file_size_limit.h"
#include "support/headless_game.h"
#include "support/memory_storage.h"
#include "support/save_files.h"

namespace zyran {
namespace {

using testing::TempDir;

// Spelled out rather than taken from SaveFileText, so that a change of format shows up as a
// failure. Other tests use it as the old save that must survive.
const std::string kNewFile = "\"Never\"\r\n0\r\n0\r\n0\r\n\"Welcome: MAILBOX 21\"\r\n\"||||\"\r\n";

TEST(SaveFile, NewFileText) { EXPECT_EQ(SaveFileText(NewSavedGame()), kNewFile); }

TEST(SaveFile, NumbersAreBareAndTextsQuotedWithCrLf) {
    GameState saved = testing::Saved("03-14-1994", 8, 0, 10, "Gone fishing, back soon", "4910");
    EXPECT_EQ(SaveFileText(saved),
              "\"03-14-1994\"\r\n8\r\n0\r\n10\r\n\"Gone fishing, back soon\"\r\n\"4910\"\r\n");
    // A negative number is written with its sign directly after the line break, with no blank
    // between.
    saved.sessionCount = -3;
    EXPECT_NE(SaveFileText(saved).find("\r\n-3\r\n"), std::string::npos);
}

TEST(SaveFile, WhatIsWrittenReadsBackTheSame) {
    GameState saved = testing::Saved("12-31-1999", 8, 8, 3, "Hi, it's \"me\" {here}", "\\?/`");
    GameState state;
    ASSERT_TRUE(ReadSaveText(SaveFileText(saved), state));
    EXPECT_EQ(state.lastPlayDate, "12-31-1999");
    EXPECT_EQ(state.lunaFlag, 8);
    EXPECT_EQ(state.guestUsedFlag, 8);
    EXPECT_EQ(state.sessionCount, 3);
    // A double quote has no stored form: an apostrophe stands in for it.
    EXPECT_EQ(state.boxMessage, "Hi, it's 'me' {here}");
    EXPECT_EQ(state.boxCode, "\\?/`");
    GameState again;
    // A second trip through the text changes nothing more: once the quotes have become
    // apostrophes, the message is stable.
    ASSERT_TRUE(ReadSaveText(SaveFileText(SavedFields(state, state.lastPlayDate)), again));
    EXPECT_EQ(again.boxMessage, state.boxMessage);
}

// One text and the items it must give. The two flags between date and session have no field here,
// so the table does not compare them.
struct ReadCase {
    const char* name;
    std::string text;
    std::string date;
    // A float, since a count may be written with a fraction or exponent: 2.5e1 reads as 25.
    float session;
    std::string message;
    std::string code;
};

TEST(SaveFile, ReadingRules) {
    const ReadCase kCases[] = {
        {"plain", kNewFile, "Never", 0, "Welcome: MAILBOX 21", "||||"},
        {"bare LF and blank lines", "\"d\"\n\n 1\n2\n  3\n\"m\"\n\"c\"", "d", 3, "m", "c"},
        {"unquoted texts end at a comma", "d,1,2,3,msg, code\r\n", "d", 3, "msg", "code"},
        {"unquoted text loses trailing blanks", "d  \r\n1\r\n2\r\n3\r\nm  \r\nc\r\n", "d", 3, "m", "c"},
        {"text after a closing quote is skipped", "\"d\"junk\r\n0\r\n0\r\n5\r\n\"m\" x,\"c\"\r\n", "d", 5, "m", "c"},
        {"a comma inside quotes stays", "\"d\"\r\n0\r\n0\r\n1\r\n\"a, b\"\r\n\"c\"\r\n", "d", 1, "a, b", "c"},
        {"lines after the sixth are never read", kNewFile + "garbage\r\n\x01\x02", "Never", 0,
         "Welcome: MAILBOX 21", "||||"},
        {"numbers may be signed or have a fraction", "\"d\"\r\n+8\r\n-0\r\n2.5e1\r\n\"m\"\r\n\"c\"\r\n", "d", 25,
         "m", "c"},
        {"an empty quoted text", "\"\"\r\n0\r\n0\r\n0\r\n\"\"\r\n\"\"\r\n", "", 0, "", ""},
    };
    for (const ReadCase& c : kCases) {
        GameState state;
        // An empty report stands for success, so a row that fails to read shows its reason in the
        // test output.
        EXPECT_EQ(testing::ReportOf(ReadSaveText(c.text, state)), "") << c.name;
        EXPECT_EQ(state.lastPlayDate, c.date) << c.name;
        EXPECT_EQ(state.sessionCount, c.session) << c.name;
        EXPECT_EQ(state.boxMessage, c.message) << c.name;
        EXPECT_EQ(state.boxCode, c.code) << c.name;
    }
}

// A text and the exact report it must cause; an empty report means the text is accepted.
struct FailCase {
    std::string text;
    std::string report;
};

TEST(SaveFile, BrokenFilesFailWithAReportNamingTheFile) {
    // An early end is reported by the number of items read, other faults by line and item. 1e99 is
    // a valid number but beyond a float's range, hence its own report. Quoted input is cut to 40
    // characters, and bytes outside ASCII show as question marks.
    const FailCase kCases[] = {
        {"", "ZYRAN47.DAT: unexpected end of file after 0 items"},
        {"\r\n  \r\n", "ZYRAN47.DAT: unexpected end of file after 0 items"},
        {"\"Never\"\r\n0\r\n", "ZYRAN47.DAT: unexpected end of file after 2 items"},
        {"\"Never\"\r\n0\r\n0\r\n0\r\n\"Welcome", "ZYRAN47.DAT: line 5: the box message has no closing quote"},
        {"\"Never\"\r\nabc\r\n0\r\n0\r\n\"m\"\r\n\"c\"\r\n", "ZYRAN47.DAT: line 2: the Luna flag is not a number: \"abc\""},
        {"\"Never\"\r\n0\r\n0\r\n1e99\r\n\"m\"\r\n\"c\"\r\n", "ZYRAN47.DAT: line 4: the session count is too large: 1e99"},
        {"\"Never\"\r\n0\r\n0x10\r\n0\r\n\"m\"\r\n\"c\"\r\n",
         "ZYRAN47.DAT: line 3: the guest flag is not a number: \"0x10\""},
        {"\"Never\"\r\n0\r\n0\r\n" + std::string(100, '9') + "\r\n\"m\"\r\n\"c\"\r\n",
         "ZYRAN47.DAT: line 4: the session count is not a number: \"" + std::string(40, '9') + "\""},
        {"\"Never\"\r\n0\r\n0\r\n0\r\n\"" + std::string(70000, 'x') + "\"\r\n\"c\"\r\n",
         "ZYRAN47.DAT: line 5: the box message is too long"},
        {"\"Never\"\r\n\x80\xff\r\n", "ZYRAN47.DAT: line 2: the Luna flag is not a number: \"??\""},
    };
    for (const FailCase& c : kCases) {
        GameState state;
        // Only the first 60 characters name the row, as one of the texts is over 70000 long.
        EXPECT_EQ(testing::ReportOf(ReadSaveText(c.text, state)), c.report) << c.text.substr(0, 60);
    }
}

// An upload is taken only as the save file it claims to be: nothing after
// its items, no more than the game reads, no byte-order mark.
TEST(SaveFile, AnOfferedSaveIsTheItemsAndNothingElse) {
    const std::string good = SaveFileText(NewSavedGame());
    const FailCase kCases[] = {
        {good, ""},
        {good + "\r\n\r\n  \x1A", ""},
        {"\"Never\"\n0\n0\n0\n\"Welcome: MAILBOX 21\"\n\"||||\"", ""},
        {good + std::string(100 * 1024 * 1024, '\0'), "ZYRAN47.DAT: too long for a save file (" + std::to_string(100 * 1024 * 1024 + good.size()) + " bytes)"},
        {good + std::string(10, '\0'), "ZYRAN47.DAT: line 7: more follows the box code"},
        {good + "\"another\"\r\n", "ZYRAN47.DAT: line 7: more follows the box code"},
        {"\xEF\xBB\xBF" + good, "ZYRAN47.DAT: starts with a byte-order mark, as no save file does"},
        {"\"Never\"\r\n0\r\n", "ZYRAN47.DAT: unexpected end of file after 2 items"},
    };
    for (const FailCase& c : kCases) EXPECT_EQ(testing::ReportOf(CheckSaveText(c.text)), c.report) << c.text.substr(0, 60);
}

TEST(SaveFile, ItemsReadBeforeAFailureStayRead) {
    GameState state;
    // The text ends after three items, so the date and the Luna flag are set and the session count
    // keeps its starting 0.
    EXPECT_FALSE(ReadSaveText("\"01-02-1993\"\r\n8\r\n0\r\n", state));
    EXPECT_EQ(state.lastPlayDate, "01-02-1993");
    EXPECT_EQ(state.lunaFlag, 8);
    EXPECT_EQ(state.sessionCount, 0);
}

TEST(SaveFile, FilesOnDisk) {
    TempDir dir;
    PosixStorage files(dir.path());
    GameState state;
    // A file that is not there is told apart from one that cannot be read: a folder under the
    // save's name, further down, gives a report instead.
    EXPECT_TRUE(ReadSaveFile(files, state).missing());
    ASSERT_TRUE(WriteSaveFile(files, testing::Saved("05-06-1996", 0, 8, 4, "msg", "1234")));
    EXPECT_EQ(dir.Read("ZYRAN47.DAT"), "\"05-06-1996\"\r\n0\r\n8\r\n4\r\n\"msg\"\r\n\"1234\"\r\n");
    EXPECT_TRUE(ReadSaveFile(files, state));
    EXPECT_EQ(state.sessionCount, 4);
    // Nothing of the temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_TRUE(DeleteSaveFile(files));
    EXPECT_FALSE(dir.Exists("ZYRAN47.DAT"));
    // Already gone counts as deleted.
    EXPECT_TRUE(DeleteSaveFile(files));
    std::filesystem::create_directory(dir.File("ZYRAN47.DAT"));
    EXPECT_EQ(testing::ReportOf(ReadSaveFile(files, state)), "ZYRAN47.DAT: not a file");
}

TEST(SaveFile, AFailedSaveLeavesTheOldFileWhole) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    TempDir dir;
    PosixStorage files(dir.path());
    dir.Write("ZYRAN47.DAT", kNewFile);
    // Without write permission on the folder no new file can be made in it, though the old save
    // can still be read.
    chmod(dir.path().c_str(), 0500);
    std::string report = testing::ReportOf(WriteSaveFile(files, testing::Saved("05-06-1996", 0, 0, 4, "m", "c")));
    // Write permission comes back before the checks, as nothing can be removed from the folder
    // without it.
    chmod(dir.path().c_str(), 0700);
    // Searching backwards from position 0 can match only at the start. The rest of the report is
    // the system's own wording and is not compared.
    EXPECT_EQ(report.rfind("ZYRAN47.DAT: cannot be saved: ", 0), 0u) << report;
    EXPECT_EQ(dir.Read("ZYRAN47.DAT"), kNewFile);
}

TEST(SaveFile, AWriteThatRunsOutOfSpaceLeavesTheOldFileWhole) {
    TempDir dir;
    PosixStorage files(dir.path());
    dir.Write("ZYRAN47.DAT", kNewFile);
    std::string report;
    {
        // The new save is longer than 8 bytes, so the write breaks off partway. The block keeps
        // the limit away from the checks below.
        testing::FileSizeLimit full(8);
        report = testing::ReportOf(WriteSaveFile(files, testing::Saved("05-06-1996", 0, 0, 4, "a long message", "c")));
    }
    EXPECT_EQ(report.rfind("ZYRAN47.DAT: cannot be saved: writing: ", 0), 0u) << report;
    EXPECT_EQ(dir.Read("ZYRAN47.DAT"), kNewFile);
    // The single entry is the old save: the partly written temporary file has been cleaned up.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SaveFile, ASaveFileThatIsALinkIsWrittenAtItsTarget) {
    TempDir dir;
    PosixStorage files(dir.path());
    std::filesystem::create_directory(dir.File("synced"));
    dir.Write("synced/game.dat", kNewFile);
    // This target is relative to the link's own folder, while the second link below uses a full
    // path; both forms must be followed.
    std::filesystem::create_symlink("synced/game.dat", dir.File("ZYRAN47.DAT"));
    ASSERT_TRUE(WriteSaveFile(files, testing::Saved("05-06-1996", 8, 0, 4, "m", "c")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("ZYRAN47.DAT")));
    EXPECT_EQ(dir.Read("synced/game.dat"), "\"05-06-1996\"\r\n8\r\n0\r\n4\r\n\"m\"\r\n\"c\"\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("synced")), {}), 1);
    // The two entries are the link and the synced folder, so no temporary file was left beside the
    // link either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    // A link whose target is not there yet makes it.
    std::filesystem::remove(dir.File("ZYRAN47.DAT"));
    std::filesystem::create_symlink(dir.File("synced/later.dat"), dir.File("ZYRAN47.DAT"));
    ASSERT_TRUE(WriteSaveFile(files, NewSavedGame()));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("ZYRAN47.DAT")));
    EXPECT_EQ(dir.Read("synced/later.dat"), kNewFile);
    // A won or lost game deletes the save, not the link to it.
    EXPECT_TRUE(DeleteSaveFile(files));
    EXPECT_FALSE(dir.Exists("synced/later.dat"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("ZYRAN47.DAT")));
    GameState state;
    // A link left without its target reads as a missing save, not as a broken one.
    EXPECT_TRUE(ReadSaveFile(files, state).missing());
}

TEST(SaveFile, ASaveFileThePlayerMayNotWriteIsNotReplaced) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
    TempDir dir;
    PosixStorage files(dir.path());
    dir.Write("ZYRAN47.DAT", kNewFile);
    // The folder stays writable, so a rename over the file would succeed whatever the file's own
    // mode. The refusal therefore has to come from looking at the save itself.
    chmod(dir.File("ZYRAN47.DAT").c_str(), 0444);
    EXPECT_EQ(testing::ReportOf(WriteSaveFile(files, testing::Saved("05-06-1996", 0, 0, 4, "m", "c"))),
              "ZYRAN47.DAT: cannot be saved: Permission denied");
    EXPECT_EQ(dir.Read("ZYRAN47.DAT"), kNewFile);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SaveFile, SavingKeepsTheOldFilesPermissions) {
    TempDir dir;
    PosixStorage files(dir.path());
    dir.Write("ZYRAN47.DAT", kNewFile);
    chmod(dir.File("ZYRAN47.DAT").c_str(), 0640);
    ASSERT_TRUE(WriteSaveFile(files, NewSavedGame()));
    // The struct keyword is needed because stat is also the name of the function called next.
    struct stat info {};
    stat(dir.File("ZYRAN47.DAT").c_str(), &info);
    // The mask drops the file type bits and leaves the permissions. A temporary file made by
    // mkstemp starts as 0600, so 0640 shows that the old mode was carried over.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace zyran

namespace zyran {
namespace {

// Whatever the device, a failed write or deletion comes back named after
// the save file, and the old save stays as it was.
TEST(SaveFile, AFailedWriteOrDeletionIsReportedWithTheFileName) {
    testing::MemoryStorage files;
    ASSERT_TRUE(WriteSaveFile(files, NewSavedGame()));
    // The injected failure is used up by one operation, and a deletion counts as one too, as the
    // second use below shows.
    files.FailNextWrite("No space left on device");
    EXPECT_EQ(testing::ReportOf(WriteSaveFile(files, testing::Saved("05-06-1996", 0, 0, 4, "m", "c"))),
              "ZYRAN47.DAT: cannot be saved: No space left on device");
    EXPECT_EQ(files.folder().files["ZYRAN47.DAT"], kNewFile);
    files.FailNextWrite("Read-only file system");
    EXPECT_EQ(testing::ReportOf(DeleteSaveFile(files)), "ZYRAN47.DAT: cannot be deleted: Read-only file system");
    GameState state;
    // The refused deletion left the save in place, so it can still be read.
    EXPECT_TRUE(ReadSaveFile(files, state));
}

}  // namespace
}  // namespace zyran
