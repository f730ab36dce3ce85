/*
 * Turns the saved fields into the save file's text and back. The table kSavedItems drives the
 * copying, writing and reading, so its order is the file's format: one item to a line, texts in
 * quotes, numbers bare. Reading goes through ReadItems and ItemReader whether the text is loaded
 * or only checked, but CheckSaveText also refuses an oversized file, a byte-order mark and
 * anything left over at the end.
 */
#include "game/save_file.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/number_text.h"

namespace zyran {
namespace {

// A real save file is a few hundred bytes; nothing past this is read.
constexpr size_t kMaxFileBytes = 1 << 20;
// The longest text item accepted, 65536 characters.
constexpr size_t kMaxItem = 1 << 16;

std::string Report(const std::string& what) { return std::string(kSaveFileName) + ": " + what; }

// The reader ends a text at the next double quote and knows no escape, so inner ones become single
// quotes: say "hi" is stored as "say 'hi'".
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
    // Nine significant digits bring every finite float back exactly: 16777216 stays itself, where
    // seven digits would read back as 16777220.
    std::snprintf(exact, sizeof exact, "%.9G", static_cast<double>(value));
    return exact;
}

// Walks once through the text, with pos_ at the first character not yet used. Items must be asked
// for in file order, and a failed read leaves `value` as it was. The text is only viewed, so it
// must outlive the reader.
class ItemReader {
public:
    explicit ItemReader(std::string_view text) : text_(text) {}

    // Each reads item number `item` into `value`.
    Status Text(int item, std::string& value) {
        if (Status started = Start(item); !started) return started;
        if (text_[pos_] == '"') {
            size_t close = ++pos_;
            while (close < text_.size() && text_[close] != '"' && !LineEnd(text_[close])) ++close;
            // The scan also stops at a line end, so a quoted text cannot run on into the next
            // line; commas inside the quotes belong to it.
            if (close >= text_.size() || text_[close] != '"')
                return Wrong(item, "the " + std::string(kSavedItems[item].name) + " has no closing quote");
            if (close - pos_ > kMaxItem) return Wrong(item, "the " + std::string(kSavedItems[item].name) + " is too long");
            value.assign(text_.substr(pos_, close - pos_));
            pos_ = close + 1;
            while (pos_ < text_.size() && text_[pos_] != ',' && !LineEnd(text_[pos_])) ++pos_;
            // Anything between the closing quote and the separator has been dropped. Only one
            // separator is taken: of a CR LF pair the LF remains, and the next Start skips it.
            if (pos_ < text_.size()) ++pos_;
            return Ok();
        }
        size_t end = pos_;
        while (end < text_.size() && text_[end] != ',' && !LineEnd(text_[end])) ++end;
        if (end - pos_ > kMaxItem) return Wrong(item, "the " + std::string(kSavedItems[item].name) + " is too long");
        // Without quotes, blanks before the separator are not part of the text, but blanks inside
        // it are.
        size_t last = end;
        while (last > pos_ && text_[last - 1] == ' ') --last;
        value.assign(text_.substr(pos_, last - pos_));
        pos_ = end < text_.size() ? end + 1 : end;
        return Ok();
    }

    // What is left after the items read.
    std::string_view Rest() const { return text_.substr(pos_); }

    Status Number(int item, float& value) {
        if (Status started = Start(item); !started) return started;
        size_t end = pos_;
        while (end < text_.size() && text_[end] != ' ' && text_[end] != ',' && !LineEnd(text_[end])) ++end;
        std::string_view span = text_.substr(pos_, end - pos_);
        // Checked before strtod, which would also accept "inf", "nan" and hexadecimal, and would
        // stop quietly at trailing letters.
        if (!IsDecimal(span))
            return Wrong(item, "the " + std::string(kSavedItems[item].name) + " is not a number: \"" +
                                  Shown(span.substr(0, 40)) + "\"");
        std::string token(span);
        double parsed = std::strtod(token.c_str(), nullptr);
        // Parsed as a double first, so 1E39 is refused here instead of overflowing the float.
        if (!(std::fabs(parsed) <= FLT_MAX))
            return Wrong(item, "the " + std::string(kSavedItems[item].name) + " is too large: " + token);
        value = static_cast<float>(parsed);
        pos_ = end;
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        // A line end is left where it is, for the next Start to skip.
        if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
        return Ok();
    }

private:
    // Skips blanks and empty lines before an item, and on success promises a character at pos_,
    // which Text relies on. Items count from 0, so `item` is also how many have been read already.
    Status Start(int item) {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || LineEnd(text_[pos_]))) ++pos_;
        if (pos_ < text_.size()) return Ok();
        return Failed(Report("unexpected end of file after " + std::to_string(item) + (item == 1 ? " item" : " items")));
    }

    // What is wrong with item number `item`.
    static Failure Wrong(int item, const std::string& what) {
        return Failed(Report("line " + std::to_string(item + 1) + ": " + what));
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
        // Digits on both sides of the point count together, so "5." and ".5" pass and "." alone
        // does not.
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

    // Keeps reports printable when the file holds control characters or bytes beyond ASCII.
    static std::string Shown(std::string_view s) {
        std::string out;
        for (char c : s) out += (c >= 32 && c <= 126) ? c : '?';
        return out;
    }


    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

// The numbers keep GameState's zeros.
GameState NewSavedGame() {
    GameState state;
    state.lastPlayDate = "Never";
    state.boxMessage = "Welcome: MAILBOX 21";
    state.boxCode = "||||";
    return state;
}

GameState SavedFields(const GameState& state, std::string date) {
    // Starts from a fresh state, so what belongs to one run only is not carried into the copy.
    GameState saved;
    for (const SavedItem& item : kSavedItems) {
        if (item.text) saved.*item.text = state.*item.text;
        else saved.*item.number = state.*item.number;
    }
    // After the loop, so that the date given wins over one copied from `state`.
    saved.lastPlayDate = std::move(date);
    return saved;
}

std::string SaveFileText(const GameState& saved) {
    std::string text;
    for (const SavedItem& item : kSavedItems)
        text += (item.text ? Quoted(saved.*item.text) : SavedNumber(saved.*item.number)) + "\r\n";
    return text;
}

namespace {

// The items in order, from `in` into `state`.
Status ReadItems(ItemReader& in, GameState& state) {
    int index = 0;
    for (const SavedItem& item : kSavedItems) {
        Status read = item.text ? in.Text(index, state.*item.text) : in.Number(index, state.*item.number);
        // Stops at the first bad item; the fields before it have already been overwritten, so
        // after a failure the caller should not use `state`.
        if (!read) return read;
        ++index;
    }
    return Ok();
}

}  // namespace

Status ReadSaveText(std::string_view text, GameState& state) {
    ItemReader in(text);
    return ReadItems(in, state);
}

Status CheckSaveText(std::string_view text) {
    if (text.size() > kMaxFileBytes)
        return Failed(Report("too long for a save file (" + std::to_string(text.size()) + " bytes)"));
    // Start would not skip these bytes, and they would be read as part of the first item.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") return Failed(Report("starts with a byte-order mark, as no save file does"));
    ItemReader in(text);
    // Filled only to test the items, then thrown away.
    GameState state;
    if (Status read = ReadItems(in, state); !read) return read;
    // Line ends and blanks may follow, and DOS's end-of-file mark.
    std::string_view rest = in.Rest();
    size_t extra = rest.find_first_not_of(" \r\n\x1A");
    if (extra != std::string_view::npos) {
        size_t line = 1;
        for (char c : text.substr(0, text.size() - rest.size() + extra)) line += c == '\n';
        return Failed(Report("line " + std::to_string(line) + ": more follows the " +
                             kSavedItems[std::size(kSavedItems) - 1].name));
    }
    return Ok();
}

namespace {

// Puts the save file's name before the storage's own report and keeps the rest of the failure as
// it came.
Failure Named(Failure failure) {
    failure.report = Report(failure.report);
    return failure;
}

}  // namespace

Status ReadSaveFile(Storage& files, GameState& state) {
    Result<std::string> text = files.Read(kSaveFileName, kMaxFileBytes);
    if (!text) return Named(text.failure());
    // These failures already carry the file name from Report, so they do not go through Named.
    return ReadSaveText(text.value(), state);
}

Status WriteSaveFile(Storage& files, const GameState& saved) {
    Status written = files.Replace(kSaveFileName, SaveFileText(saved));
    if (!written) return Named(written.failure());
    return Ok();
}

Status DeleteSaveFile(Storage& files) {
    Status removed = files.Remove(kSaveFileName);
    if (!removed) return Named(removed.failure());
    return Ok();
}

}  // namespace zyran
