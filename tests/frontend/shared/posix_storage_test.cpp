#include "frontend/shared/posix_storage.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "support/headless_game.h"
#include "support/memory_storage.h"

namespace zyran {
namespace {

using testing::MemoryFolder;
using testing::MemoryStorage;
using testing::TempDir;

// The same cases for every storage device: the one in memory that unit
// tests use must behave as the one on disk.
class Device {
public:
    virtual ~Device() = default;
    virtual Storage& files() = 0;
    // Another game's view of the same folder.
    virtual std::unique_ptr<Storage> Another() = 0;
    virtual void Put(const std::string& name, const std::string& bytes) = 0;
};

class OnDisk : public Device {
public:
    Storage& files() override { return files_; }
    std::unique_ptr<Storage> Another() override { return std::make_unique<PosixStorage>(dir_.path()); }
    void Put(const std::string& name, const std::string& bytes) override { dir_.Write(name, bytes); }

private:
    TempDir dir_;
    PosixStorage files_{dir_.path()};
};

class InMemory : public Device {
public:
    Storage& files() override { return files_; }
    std::unique_ptr<Storage> Another() override { return std::make_unique<MemoryStorage>(folder_, 2); }
    void Put(const std::string& name, const std::string& bytes) override { folder_->files[name] = bytes; }

private:
    std::shared_ptr<MemoryFolder> folder_ = std::make_shared<MemoryFolder>();
    MemoryStorage files_{folder_, 1};
};

template <class D>
class StorageDevice : public ::testing::Test {
protected:
    D device;
};
using Devices = ::testing::Types<OnDisk, InMemory>;
TYPED_TEST_SUITE(StorageDevice, Devices);

TYPED_TEST(StorageDevice, ReadsReplacesAndRemovesWholeFiles) {
    Storage& files = this->device.files();
    EXPECT_TRUE(files.Read("ZYRAN47.DAT", 100).missing());
    ASSERT_TRUE(files.Replace("ZYRAN47.DAT", "first"));
    ASSERT_TRUE(files.Replace("ZYRAN47.DAT", "second\r\n"));
    Result<std::string> read = files.Read("ZYRAN47.DAT", 100);
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value(), "second\r\n");
    EXPECT_EQ(files.Read("ZYRAN47.DAT", 3).value(), "sec");
    ASSERT_TRUE(files.Replace("ZYRAN47.DAT", ""));
    EXPECT_EQ(files.Read("ZYRAN47.DAT", 100).value(), "");
    EXPECT_TRUE(files.Remove("ZYRAN47.DAT"));
    EXPECT_TRUE(files.Read("ZYRAN47.DAT", 100).missing());
    // Already gone counts as removed.
    EXPECT_TRUE(files.Remove("ZYRAN47.DAT"));
}

TYPED_TEST(StorageDevice, NamesMatchInAnyCaseTheExactSpellingFirst) {
    Storage& files = this->device.files();
    EXPECT_TRUE(files.FindName("zyranpc.dat").missing());
    this->device.Put("ZyranPC.dat", "a");
    EXPECT_EQ(files.FindName("zyranpc.dat").value(), "ZyranPC.dat");
    this->device.Put("zyranpc.dat", "b");
    EXPECT_EQ(files.FindName("zyranpc.dat").value(), "zyranpc.dat");
    EXPECT_EQ(files.FindName("ZYRANPC.DAT").value().size(), 11u);
}

TYPED_TEST(StorageDevice, OneGameHoldsTheSaveAndAnotherIsToldWho) {
    Storage& files = this->device.files();
    ASSERT_TRUE(files.Hold("ZYRAN47.DAT"));
    // Holding again is no conflict with oneself.
    EXPECT_TRUE(files.Hold("ZYRAN47.DAT"));
    {
        std::unique_ptr<Storage> other = this->device.Another();
        Status held = other->Hold("ZYRAN47.DAT");
        ASSERT_FALSE(held);
        EXPECT_EQ(held.failure().kind, Failure::Kind::Held);
        EXPECT_GT(held.failure().holder, 0);
    }
}

TEST(PosixStorage, AHoldEndsWithItsHolderAndNamesItsProcess) {
    TempDir dir;
    {
        PosixStorage first(dir.path());
        ASSERT_TRUE(first.Hold("ZYRAN47.DAT"));
        PosixStorage second(dir.path());
        Status held = second.Hold("ZYRAN47.DAT");
        ASSERT_FALSE(held);
        EXPECT_EQ(held.failure().holder, static_cast<long>(getpid()));
    }
    PosixStorage later(dir.path());
    EXPECT_TRUE(later.Hold("ZYRAN47.DAT"));
    // Nothing is left in the folder for it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
}

// A save killed between its temporary file and the rename leaves the
// temporary file; the next game to hold the folder takes it away, and
// nothing a player named: a backup beside the save looks like mkstemp's.
TEST(PosixStorage, HoldingTheFolderTakesAwayOnlyTemporariesOfGamesThatAreGone) {
    TempDir dir;
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    std::string stale = ".ZYRAN47.DAT.tmp-" + std::to_string(gone) + "-a1B2c3";
    std::string live = ".ZYRAN47.DAT.tmp-" + std::to_string(getppid()) + "-a1B2c3";
    const std::string kept[] = {"ZYRAN47.DAT", "ZYRAN47.DAT.backup", "ZYRAN47.DAT.a1B2c3", "ZYRAN47.DAT.bad",
                                live, ".ZYRAN47.DAT.tmp-x-a1B2c3", ".ZYRAN47.DAT.tmp-1-a1B2c34", "notes.txt"};
    for (const std::string& name : kept) dir.Write(name, "x");
    dir.Write(stale, "x");
    PosixStorage files(dir.path());
    ASSERT_TRUE(files.Hold("ZYRAN47.DAT"));
    EXPECT_FALSE(dir.Exists(stale));
    for (const std::string& name : kept) EXPECT_TRUE(dir.Exists(name)) << name;
}

// A save that is a link is written at its target: that is where a killed
// save leaves its temporary file, and where it is found again.
TEST(PosixStorage, TemporariesAtALinkedSavesTargetAreTakenAway) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("play"));
    std::filesystem::create_directory(dir.File("elsewhere"));
    dir.Write("elsewhere/target", "saved");
    std::filesystem::create_symlink(dir.File("elsewhere/target"), dir.File("play/ZYRAN47.DAT"));
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    std::string stale = "elsewhere/.target.tmp-" + std::to_string(gone) + "-Zz9yY8";
    dir.Write(stale, "x");
    PosixStorage files(dir.File("play"));
    ASSERT_TRUE(files.Replace("ZYRAN47.DAT", "again"));
    ASSERT_TRUE(files.Hold("ZYRAN47.DAT"));
    EXPECT_FALSE(dir.Exists(stale));
    EXPECT_EQ(dir.Read("elsewhere/target"), "again");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("elsewhere")), {}), 1);
}

// Every save put aside is kept: a second never takes the first one's
// place, and a name that is taken by something else is passed over.
TEST(PosixStorage, PuttingAsideKeepsEverySaveBefore) {
    TempDir dir;
    PosixStorage files(dir.path());
    dir.Write("ZYRAN47.DAT", "first");
    EXPECT_EQ(files.PutAside("ZYRAN47.DAT").value(), "ZYRAN47.DAT.bad");
    dir.Write("ZYRAN47.DAT", "second");
    std::filesystem::create_directory(dir.File("ZYRAN47.DAT.bad.2"));
    EXPECT_EQ(files.PutAside("ZYRAN47.DAT").value(), "ZYRAN47.DAT.bad.3");
    EXPECT_EQ(dir.Read("ZYRAN47.DAT.bad"), "first");
    EXPECT_EQ(dir.Read("ZYRAN47.DAT.bad.3"), "second");
    EXPECT_FALSE(dir.Exists("ZYRAN47.DAT"));
    EXPECT_FALSE(files.PutAside("ZYRAN47.DAT"));
    EXPECT_FALSE(files.PutAside("../ZYRAN47.DAT"));
}

TEST(PosixStorage, FoldersLinesAndRenames) {
    TempDir dir;
    PosixStorage files(dir.path());
    EXPECT_EQ(files.MakeFolder("players").value(), true);
    EXPECT_EQ(files.MakeFolder("players").value(), false);
    dir.Write("file", "x");
    EXPECT_FALSE(files.MakeFolder("file"));
    // Only an empty folder is taken away.
    files.RemoveEmptyFolder("players");
    EXPECT_FALSE(dir.Exists("players"));
    ASSERT_TRUE(files.MakeFolder("players"));
    dir.Write("players/ZYRAN47.DAT", "x");
    files.RemoveEmptyFolder("players");
    EXPECT_TRUE(dir.Exists("players/ZYRAN47.DAT"));

    ASSERT_TRUE(files.Append("log", "one\n"));
    ASSERT_TRUE(files.Append("log", "two\n"));
    EXPECT_EQ(dir.Read("log"), "one\ntwo\n");

    ASSERT_TRUE(files.Rename("log", "file"));
    EXPECT_EQ(dir.Read("file"), "one\ntwo\n");
    EXPECT_FALSE(dir.Exists("log"));
    EXPECT_FALSE(files.Rename("log", "file"));
    EXPECT_FALSE(files.Rename("file", "../escaped"));
}

TEST(PosixStorage, ANameNeverReachesAnotherFolder) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("inner"));
    PosixStorage files(dir.File("inner"));
    for (const char* name : {"../ZYRAN47.DAT", "a/b", "..", ".", ""}) {
        EXPECT_FALSE(files.Replace(name, "x")) << name;
        EXPECT_FALSE(files.Read(name, 10)) << name;
        EXPECT_FALSE(files.Remove(name)) << name;
    }
    EXPECT_FALSE(dir.Exists("ZYRAN47.DAT"));
}

}  // namespace
}  // namespace zyran
