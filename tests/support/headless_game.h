// A whole game on the headless front end, in a directory of its own: tests
// type keys, run entries until the script ends and read the screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "console/console.h"
#include "exchange/dialer.h"
#include "exchange/number_directory.h"
#include "frontend/shared/posix_storage.h"
#include "game/game.h"
#include "support/headless.h"

namespace zyran {

// A cell's foreground and background, as the tests compare them.
using Colours = std::pair<int, int>;

}  // namespace zyran

namespace zyran::testing {

// A fresh temporary directory, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    std::string path_;
};

class HeadlessGame : public ::testing::Test {
protected:
    HeadlessGame();

    // Runs entries from `first` until the game ends (true) or waits for a
    // key the script does not have (false).
    bool Run(Next first);
    // Runs entries from `first` expecting the program to stop on a failure;
    // returns its report (empty when it did not stop so).
    std::string RunToFailure(Next first);
    // From the game screen: the key for Press Any Key, `entry` and Enter at
    // Call:, then the keys of `then`; runs until the script ends (false) or
    // the game does (true).
    bool Call(const std::string& entry, const std::string& then = "");

    // All of these read the screen as it was last presented, as a player
    // would have seen it.
    const Screen& Shown() const { return headless.presented(); }
    // The row's text without trailing blanks.
    std::string Row(int row) const;
    // Rows top..bottom, each trimmed, joined with newlines.
    std::string Rows(int top, int bottom) const;
    // The first row of the viewport (3-24) that reads `text`, or 0.
    int RowOf(const std::string& text) const;
    // Where `text` stands on the row: its 1-based column, or 0.
    int ColumnOf(int row, const std::string& text) const;
    const Cell& At(int row, int col) const { return Shown().At(row, col); }
    // The game waits for one key, as the next screen would: what it drew
    // before is presented then.
    void WaitForAKey();
    // The screen model itself, for what the game draws and no wait ever
    // presents (the last screen before the program ends).
    std::string ModelRow(int row) const;
    std::pair<int, int> ModelColors(int row, int col) const;
    // Foreground and background of a cell as a pair, for compact checks.
    std::pair<int, int> Colors(int row, int col) const;

    TempDir dir;
    PosixStorage files;
    Headless headless;
    Console con;
    Game game;
};

}  // namespace zyran::testing
