/*
 * Sets up a whole game on headless devices in a temporary directory and lets tests drive it and
 * read its screen. Call types an entry and runs the game through Run, which tells whether the game
 * returned or the keys ran out. Row, RowOf, ColumnOf and Colors read the shown screen, ModelRow
 * and ModelColors the console's own one.
 */
#include "support/headless_game.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "exchange/dialer.h"

namespace zyran::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zyran-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so path_ can be set only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Gives the owner full access back first, as a directory made read-only could not be emptied.
    // Errors are dropped because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(File(name), std::ios::binary);
    out << bytes;
}

std::string TempDir::Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TempDir::Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

HeadlessGame::HeadlessGame() : files(dir.path()), con(headless.devices(files)), game(con, files) {
    game.routes = ExchangeRoutes();
}

bool HeadlessGame::Run(Next first) {
    try {
        RunGame(game, first);
        return true;
    } catch (const ScriptEnded&) {
        return false;
    }
}

std::string HeadlessGame::RunToFailure(Next first) {
    try {
        Run(first);
    } catch (const FatalError& e) {
        return e.what();
    }
    // Also the result when the script ran out, since Run turns that into false.
    return "";
}

bool HeadlessGame::Call(const std::string& entry, const std::string& then) {
    headless.Type(" " + entry + "\r" + then);
    return Run(Next{StartGameScreen});
}

namespace {

std::string TrimmedRow(const Screen& screen, int row) {
    std::string text = screen.RowText(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::pair<int, int> CellColors(const Screen& screen, int row, int col) {
    const Cell& cell = screen.At(row, col);
    return {cell.fg, cell.bg};
}

}  // namespace

std::string HeadlessGame::Row(int row) const { return TrimmedRow(Shown(), row); }
std::string HeadlessGame::ModelRow(int row) const { return TrimmedRow(con.screen(), row); }
std::pair<int, int> HeadlessGame::ModelColors(int row, int col) const { return CellColors(con.screen(), row, col); }

// Keys left in the script come before this space and would be read in its place.
void HeadlessGame::WaitForAKey() {
    headless.Type(" ");
    con.ReadKey(1);
}

std::string HeadlessGame::Rows(int top, int bottom) const {
    std::string text;
    for (int row = top; row <= bottom; ++row) text += (row > top ? "\n" : "") + Row(row);
    return text;
}

int HeadlessGame::RowOf(const std::string& text) const {
    // The whole trimmed row must match, leading blanks included; 0 can mean none because rows
    // count from 1.
    for (int row = 3; row <= 24; ++row)
        if (Row(row) == text) return row;
    return 0;
}

int HeadlessGame::ColumnOf(int row, const std::string& text) const {
    size_t at = Shown().RowText(row).find(text);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::pair<int, int> HeadlessGame::Colors(int row, int col) const { return CellColors(Shown(), row, col); }

}  // namespace zyran::testing
