#include "support/headless_game.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zyran::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zyran-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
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

HeadlessGame::HeadlessGame() : con(headless.devices(), dir.path()), game(con, dir.path()) {}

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
    return "";
}

std::string HeadlessGame::Row(int row) const {
    std::string text = con.screen().RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

int HeadlessGame::ColumnOf(int row, const std::string& text) const {
    size_t at = con.screen().RowText(row).find(text);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::pair<int, int> HeadlessGame::Colors(int row, int col) const {
    const Cell& cell = At(row, col);
    return {cell.fg, cell.bg};
}

}  // namespace zyran::testing
