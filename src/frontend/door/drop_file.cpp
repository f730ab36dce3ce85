#include "frontend/door/drop_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <cstdio>
#include <vector>

#include <sha2.h>

namespace zyran {
namespace {

constexpr long kMaxMinutes = 24 * 60;
constexpr long kMaxNode = 9999;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view TrimLine(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

class Lines {
public:
    Lines(std::string_view name, std::vector<std::string_view> lines) : name_(name), lines_(std::move(lines)) {}

    size_t size() const { return lines_.size(); }
    // Line n (1-based), or empty past the end.
    std::string_view Text(size_t n) const { return n >= 1 && n <= lines_.size() ? TrimLine(lines_[n - 1]) : ""; }

    // A whole number at the start of line n; `what` names it in a report.
    // Digits past what a long holds are its largest (or smallest) value.
    Result<long> Number(size_t n, const char* what) const {
        std::string_view text = Text(n);
        long value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc::result_out_of_range)
            return text[0] == '-' ? std::numeric_limits<long>::min() : std::numeric_limits<long>::max();
        if (error != std::errc() || end == text.data()) return Wrong(n, std::string(what) + " is not a number");
        return value;
    }

    // The board's record number for the caller: a plain number in range,
    // else none (0): a record that is no number, or too large, would give
    // every such caller the same game.
    long Record(size_t n) const {
        std::string_view text = Text(n);
        if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return 0;
        long value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size() ? value : 0;
    }

    // A field a board may leave out or fill with anything: its number
    // brought into range, or `otherwise`.
    long NumberOr(size_t n, long low, long high, long otherwise) const {
        Result<long> value = Number(n, "");
        return value ? std::clamp(value.value(), low, high) : otherwise;
    }

    // What is wrong with line n.
    Failure Wrong(size_t n, const std::string& what) const {
        return Failed(std::string(name_) + ": line " + std::to_string(n) + ": " + what);
    }
    Failure Short(const char* format, size_t wanted) const {
        return Failed(std::string(name_) + ": ends at line " + std::to_string(lines_.size()) + "; a " + format +
                      " has at least " + std::to_string(wanted) + " lines");
    }

private:
    std::string_view name_;
    std::vector<std::string_view> lines_;
};

// A name without the control bytes a board let through (an ESC typed
// into an alias), and without the blanks that leaves at its ends.
std::string WithoutControls(std::string_view name) {
    std::string out;
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    return std::string(TrimLine(out));
}

long ClampMinutes(long minutes) { return std::clamp(minutes, 0L, kMaxMinutes) * 60; }

Result<DropFile> Door32(const Lines& in) {
    if (in.size() < 9) return in.Short("DOOR32.SYS", 9);
    DropFile caller;
    caller.format = DropFile::Format::Door32;
    auto comm = in.Number(1, "the comm type");
    if (!comm) return comm.failure();
    if (comm.value() < 0 || comm.value() > 2) return in.Wrong(1, "the comm type is not 0, 1 or 2");
    caller.commType = static_cast<int>(comm.value());
    // A handle that is no descriptor (ENiGMA writes -1 for a door on
    // standard input and output) is left for the door to judge.
    if (caller.commType == 2) {
        long handle = in.NumberOr(2, -1, std::numeric_limits<long>::max(), -1);
        caller.commHandle = handle <= 65535 ? handle : -1;
    }
    caller.userRecord = in.Record(5);
    caller.realName = std::string(in.Text(6));
    caller.alias = std::string(in.Text(7));
    auto minutes = in.Number(9, "the time left");
    if (!minutes) return minutes.failure();
    caller.stripsNuls = Lower(in.Text(4)).rfind("envy", 0) == 0;
    // WWIV writes seconds on this line, and names itself on line 4.
    if (Lower(in.Text(4)).rfind("wwiv", 0) == 0)
        caller.secondsLeft = std::clamp(minutes.value(), 0L, kMaxMinutes * 60);
    else
        caller.secondsLeft = ClampMinutes(minutes.value());
    caller.node = static_cast<int>(in.NumberOr(11, 0, kMaxNode, caller.node));
    return caller;
}

Result<DropFile> DoorSys(const Lines& in) {
    if (in.size() < 20) return in.Short("DOOR.SYS", 20);
    DropFile caller;
    caller.format = DropFile::Format::DoorSys;
    std::string port = Lower(in.Text(1));
    if (port.rfind("com", 0) != 0) return in.Wrong(1, "the port is not COMn:");
    caller.commType = port.rfind("com0", 0) == 0 ? 0 : 1;
    caller.node = static_cast<int>(in.NumberOr(4, 0, kMaxNode, caller.node));
    caller.realName = std::string(in.Text(10));
    // Seconds where a board gives them, else the minutes.
    auto seconds = in.Number(18, "the time left in seconds");
    auto minutes = in.Number(19, "the time left in minutes");
    if (seconds && seconds.value() > 0)
        caller.secondsLeft = std::min(seconds.value(), kMaxMinutes * 60);
    else if (minutes)
        caller.secondsLeft = ClampMinutes(minutes.value());
    else
        return minutes.failure();
    if (long rows = in.NumberOr(21, 0, 255, 0); rows > 0) caller.screenRows = static_cast<int>(rows);
    caller.userRecord = in.Record(26);
    caller.alias = std::string(in.Text(36));
    return caller;
}

Result<DropFile> DorInfo(const Lines& in) {
    if (in.size() < 12) return in.Short("DORINFO1.DEF", 12);
    DropFile caller;
    caller.format = DropFile::Format::DorInfo;
    std::string port = Lower(in.Text(4));
    caller.commType = port.empty() || port.rfind("com0", 0) == 0 ? 0 : 1;
    std::string first(in.Text(7)), last(in.Text(8));
    caller.realName = last.empty() ? first : first + " " + last;
    auto minutes = in.Number(12, "the time left");
    if (!minutes) return minutes.failure();
    caller.secondsLeft = ClampMinutes(minutes.value());
    return caller;
}

}  // namespace

Result<DropFile> ParseDropFile(std::string_view name, std::string_view bytes) {
    std::string label(name.empty() ? "the drop file" : name);
    if (bytes.empty()) return Failed(label + ": empty");
    if (bytes.size() > kMaxDropFileBytes) return Failed(label + ": too long for a drop file");
    std::vector<std::string_view> lines;
    size_t start = 0;
    int lineNumber = 1;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size()) {
            auto c = static_cast<unsigned char>(bytes[i]);
            // Text in any 8-bit code page; a NUL says a binary file, which
            // is no drop file. Other control bytes are taken out of names.
            if (c == 0) return Failed(label + ": line " + std::to_string(lineNumber) + ": not text (a byte 0)");
            if (c != '\n') continue;
        }
        std::string_view line = bytes.substr(start, i - start);
        if (size_t eof = line.find('\x1A'); eof != std::string_view::npos) line = line.substr(0, eof);
        lines.push_back(line);
        start = i + 1;
        ++lineNumber;
    }
    while (!lines.empty() && TrimLine(lines.back()).empty()) lines.pop_back();
    Lines in(label, std::move(lines));

    std::string lower = Lower(name.substr(name.find_last_of('/') == std::string_view::npos ? 0 : name.find_last_of('/') + 1));
    Result<DropFile> caller = Failure{};
    if (lower == "door32.sys") {
        caller = Door32(in);
    } else if (lower == "door.sys") {
        caller = DoorSys(in);
    } else if (lower.rfind("dorinfo", 0) == 0 && lower.size() > 4 && lower.substr(lower.size() - 4) == ".def") {
        caller = DorInfo(in);
    } else if (Lower(in.Text(1)).rfind("com", 0) == 0 && in.size() >= 20) {
        caller = DoorSys(in);
    } else if (in.size() >= 9 && in.size() <= 11 && (in.Text(1) == "0" || in.Text(1) == "1" || in.Text(1) == "2")) {
        caller = Door32(in);
    } else if (in.size() >= 12 && in.size() <= 13 && Lower(in.Text(5)).find("baud") != std::string::npos) {
        caller = DorInfo(in);
    } else {
        return Failed(label + ": not a DOOR32.SYS, DOOR.SYS or DORINFO1.DEF");
    }
    if (!caller) return caller;
    DropFile& found = caller.value();
    found.realName = WithoutControls(found.realName);
    found.alias = WithoutControls(found.alias);
    if (found.alias.empty()) found.alias = found.realName;
    if (found.alias.empty()) return Failed(label + ": no user name");
    return caller;
}

namespace {

// The name's letters, as far as a folder name can show them.
std::string Reduced(const std::string& name) {
    std::string reduced;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) && u < 0x80) reduced += static_cast<char>(std::tolower(u));
        else if (c == ' ' || c == '_' || c == '-' || c == '.') reduced += '_';
        if (reduced.size() >= 32) break;
    }
    return reduced;
}

}  // namespace

std::string PlayerKey(const DropFile& caller) {
    if (caller.userRecord > 0) return "user_" + std::to_string(caller.userRecord);
    // 64 bits of SHA-256 of the name as given: "Bob" and "bob!" reduce
    // alike, and no name is found that meets another's.
    char digest[SHA256_DIGEST_STRING_LENGTH];
    SHA256Data(reinterpret_cast<const uint8_t*>(caller.alias.data()), caller.alias.size(), digest);
    return "name_" + Reduced(caller.alias) + "_" + std::string(digest, 16);
}

std::string EarlierPlayerKey(const DropFile& caller) {
    if (caller.userRecord > 0) return "";
    uint32_t hash = 2166136261u;
    for (char c : caller.alias) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%08x", hash);
    return "name_" + Reduced(caller.alias) + suffix;
}

}  // namespace zyran
