// A whole game on the headless front end, in a directory of its own: tests
// type keys, run entries until the script ends and read the screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/console.h"
#include "console/headless.h"
#include "game/game.h"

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
    // The row's text without trailing blanks.
    std::string Row(int row) const;
    // Where `text` stands on the row: its 1-based column, or 0.
    int ColumnOf(int row, const std::string& text) const;
    const Cell& At(int row, int col) const { return con.screen().At(row, col); }
    // Foreground and background of a cell as a pair, for compact checks.
    std::pair<int, int> Colors(int row, int col) const;

    TempDir dir;
    Headless headless;
    Console con;
    Game game;
};

}  // namespace zyran::testing
