#include "game/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <fstream>

#include "console/number_text.h"

namespace zyran {
namespace {

// A real save file is a few hundred bytes; nothing past this is read.
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr size_t kMaxItem = 1 << 16;

std::string Report(const std::string& what) { return std::string(kSaveFileName) + ": " + what; }

std::string Quoted(std::string text) {
    for (char& c : text)
        if (c == '"') c = '\'';
    return "\"" + text + "\"";
}

bool LineEnd(char c) { return c == '\r' || c == '\n'; }

// The number as the console prints it, unless that form would read back as
// another value (a loaded number past seven digits): then enough digits to
// keep it exactly, so saving never changes a number.
std::string SavedNumber(float value) {
    std::string digits = NumberDigits(value);
    if (std::strtof(digits.c_str(), nullptr) == value) return digits;
    char exact[32];
    std::snprintf(exact, sizeof exact, "%.9G", static_cast<double>(value));
    return exact;
}

class ItemReader {
public:
    explicit ItemReader(std::string_view text) : text_(text) {}

    // Each returns false and sets `error` on failure.
    bool Text(int item, std::string& value) {
        if (!Start(item)) return false;
        if (text_[pos_] == '"') {
            size_t close = ++pos_;
            while (close < text_.size() && text_[close] != '"' && !LineEnd(text_[close])) ++close;
            if (close >= text_.size() || text_[close] != '"')
                return Fail(item, "the " + std::string(kSavedItems[item].name) + " has no closing quote");
            if (close - pos_ > kMaxItem) return Fail(item, "the " + std::string(kSavedItems[item].name) + " is too long");
            value.assign(text_.substr(pos_, close - pos_));
            pos_ = close + 1;
            while (pos_ < text_.size() && text_[pos_] != ',' && !LineEnd(text_[pos_])) ++pos_;
            if (pos_ < text_.size()) ++pos_;
            return true;
        }
        size_t end = pos_;
        while (end < text_.size() && text_[end] != ',' && !LineEnd(text_[end])) ++end;
        if (end - pos_ > kMaxItem) return Fail(item, "the " + std::string(kSavedItems[item].name) + " is too long");
        size_t last = end;
        while (last > pos_ && text_[last - 1] == ' ') --last;
        value.assign(text_.substr(pos_, last - pos_));
        pos_ = end < text_.size() ? end + 1 : end;
        return true;
    }

    bool Number(int item, float& value) {
        if (!Start(item)) return false;
        size_t end = pos_;
        while (end < text_.size() && text_[end] != ' ' && text_[end] != ',' && !LineEnd(text_[end])) ++end;
        std::string_view span = text_.substr(pos_, end - pos_);
        if (!IsDecimal(span))
            return Fail(item, "the " + std::string(kSavedItems[item].name) + " is not a number: \"" +
                                  Printable(span.substr(0, 40)) + "\"");
        std::string token(span);
        double parsed = std::strtod(token.c_str(), nullptr);
        if (!(std::fabs(parsed) <= FLT_MAX))
            return Fail(item, "the " + std::string(kSavedItems[item].name) + " is too large: " + token);
        value = static_cast<float>(parsed);
        pos_ = end;
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
        return true;
    }

    const std::string& error() const { return error_; }

private:
    bool Start(int item) {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || LineEnd(text_[pos_]))) ++pos_;
        if (pos_ < text_.size()) return true;
        error_ = Report("unexpected end of file after " + std::to_string(item) + (item == 1 ? " item" : " items"));
        return false;
    }

    bool Fail(int item, const std::string& what) {
        error_ = Report("line " + std::to_string(item + 1) + ": " + what);
        return false;
    }

    // Sign, digits, an optional fraction and exponent: nothing else.
    static bool IsDecimal(std::string_view s) {
        size_t i = 0;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t digits = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
        if (i < s.size() && s[i] == '.') {
            ++i;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
        }
        if (digits == 0 || digits > 40) return false;
        if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
            ++i;
            if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
            size_t exponent = 0;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exponent;
            if (exponent == 0 || exponent > 4) return false;
        }
        return i == s.size();
    }

    static std::string Printable(std::string_view s) {
        std::string out;
        for (char c : s) out += (c >= 32 && c <= 126) ? c : '?';
        return out;
    }

    std::string_view text_;
    size_t pos_ = 0;
    std::string error_;
};

}  // namespace

GameState NewSavedGame() {
    GameState state;
    state.lastPlayDate = "Never";
    state.boxMessage = "Welcome: MAILBOX 21";
    state.boxCode = "||||";
    return state;
}

GameState SavedFields(const GameState& state, std::string date) {
    GameState saved;
    for (const SavedItem& item : kSavedItems) {
        if (item.text) saved.*item.text = state.*item.text;
        else saved.*item.number = state.*item.number;
    }
    saved.lastPlayDate = std::move(date);
    return saved;
}

std::string SaveFileText(const GameState& saved) {
    std::string text;
    for (const SavedItem& item : kSavedItems)
        text += (item.text ? Quoted(saved.*item.text) : SavedNumber(saved.*item.number)) + "\r\n";
    return text;
}

std::string ReadSaveText(std::string_view text, GameState& state) {
    ItemReader in(text);
    int index = 0;
    for (const SavedItem& item : kSavedItems) {
        bool ok = item.text ? in.Text(index, state.*item.text) : in.Number(index, state.*item.number);
        if (!ok) return in.error();
        ++index;
    }
    return "";
}

SaveRead ReadSaveFile(const std::string& directory, GameState& state, std::string& report) {
    std::string path = directory + "/" + kSaveFileName;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return SaveRead::Missing;
        report = Report(std::strerror(errno));
        return SaveRead::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        report = Report("not a file");
        return SaveRead::Failed;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report = Report(std::string("cannot be opened: ") + std::strerror(errno));
        return SaveRead::Failed;
    }
    std::string text(kMaxFileBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        report = Report("cannot be read");
        return SaveRead::Failed;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    report = ReadSaveText(text, state);
    return report.empty() ? SaveRead::Loaded : SaveRead::Failed;
}

namespace {

// Where the save really lives: a save file that is a symbolic link (kept in
// a synced folder, say) is written at the link's target, and the link stays.
std::string SavePath(const std::string& directory) {
    std::string path = directory + "/" + kSaveFileName;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    if (char* resolved = realpath(path.c_str(), nullptr)) {
        std::string target = resolved;
        std::free(resolved);
        return target;
    }
    // A link to a file not made yet: the path the link names.
    std::string target(PATH_MAX, '\0');
    ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n <= 0) return path;
    target.resize(static_cast<size_t>(n));
    return target[0] == '/' ? target : directory + "/" + target;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string WriteSaveFile(const std::string& directory, const GameState& saved) {
    std::string path = SavePath(directory);
    // A save file the player may not write is not replaced behind their back.
    if (access(path.c_str(), F_OK) == 0 && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return Report(std::string("cannot be saved: ") + std::strerror(errno));
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return Report(std::string("cannot be saved: ") + std::strerror(errno));
    std::string text = SaveFileText(saved);
    auto fail = [&](const char* what) {
        std::string report = Report(std::string("cannot be saved: ") + what + ": " + std::strerror(errno));
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        return report;
    };
    for (size_t done = 0; done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("writing");
        done += static_cast<size_t>(n);
    }
    // The new file gets the old one's permissions, or those a new file gets.
    struct stat old {};
    mode_t mode;
    if (stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0) return fail("setting its permissions");
    if (fsync(fd) != 0) return fail("flushing");
    int closed = close(fd);
    fd = -1;
    if (closed != 0) return fail("closing");
    if (rename(temp.c_str(), path.c_str()) != 0) return fail("replacing the old file");
    if (int dir = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return "";
}

std::string DeleteSaveFile(const std::string& directory) {
    // Through a link, the save itself goes and the link stays: the next
    // game's new save is made at the same target.
    std::string path = SavePath(directory);
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return "";
    return Report(std::string("cannot be deleted: ") + std::strerror(errno));
}

}  // namespace zyran
