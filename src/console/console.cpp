#include "console/console.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "console/colors.h"

namespace zyran {
namespace {

constexpr double kBeepFrequency = 800;
constexpr double kBeepLength = 0.25;
// A breath between beeps, so that six beeps are heard as six.
constexpr double kBeepGap = 0.05;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kBackspace = 8;

bool Printable(uint8_t c) { return c >= 32 && c <= 126; }

std::string Trim(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// One item of an entry line: outer blanks dropped; a quoted item runs to the
// next quote. Nothing when the line holds more than one item.
std::optional<std::string> FieldItem(std::string_view line) {
    std::string item = Trim(line);
    if (!item.empty() && item[0] == '"') {
        size_t close = item.find('"', 1);
        if (close == std::string::npos) return item.substr(1);
        if (!Trim(std::string_view(item).substr(close + 1)).empty()) return std::nullopt;
        return item.substr(1, close - 1);
    }
    if (item.find(',') != std::string::npos) return std::nullopt;
    return item;
}

}  // namespace

Console::Console(Devices devices, std::string artDirectory)
    : devices_(devices), artDirectory_(std::move(artDirectory)) {}

void Console::Step() {
    if (inRefill_ || !refill_) return;
    auto due = queue_.RefillDue();
    if (!due || *due > devices_.clock.Now()) return;
    queue_.RefillTaken();
    // The routine plays music through this console: no refill inside it,
    // even if it ends the run with an exception.
    inRefill_ = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{inRefill_};
    refill_();
}

void Console::WaitUntil(double deadline) {
    for (;;) {
        devices_.display.Present(screen_);
        double now = devices_.clock.Now();
        if (now >= deadline) return;
        double until = std::min({deadline, devices_.display.NextRedraw(), devices_.sound.Rest(now)});
        if (auto key = devices_.keys.WaitKey(until)) typeahead_.push_back(*key);
    }
}

Key Console::NextKey() {
    if (!typeahead_.empty()) {
        Key key = typeahead_.front();
        typeahead_.pop_front();
        return key;
    }
    for (;;) {
        devices_.display.Present(screen_);
        double until = std::min(devices_.display.NextRedraw(), devices_.sound.Rest(devices_.clock.Now()));
        if (auto key = devices_.keys.WaitKey(until)) return *key;
    }
}

Key Console::NextLineKey() {
    if (!keyFeed_.empty()) {
        uint8_t c = keyFeed_.front();
        keyFeed_.pop_front();
        return Key::Char(c);
    }
    return NextKey();
}

void Console::SetWidth(int columns) {
    Step();
    // Only the 80-column screen is ever asked for; it resets the viewport.
    if (columns != kScreenCols) return;
    screen_.SetViewport(1, 24);
    screen_.MoveCursor(1, 1);
}

void Console::SetColors(int fg, int bg) {
    Step();
    screen_.SetColors(fg, bg);
}

void Console::MoveCursor(int row, int col) {
    Step();
    screen_.MoveCursor(row, col);
}

void Console::SetViewport(int top, int bottom) {
    Step();
    screen_.SetViewport(top, bottom);
    screen_.MoveCursor(screen_.ViewTop(), 1);
}

void Console::ClearScreen() {
    ClearViewport();
    screen_.Blank(kScreenRows, kScreenRows);
    DrawKeyLine();
}

void Console::ClearViewport() {
    Step();
    screen_.Blank(screen_.ViewTop(), screen_.ViewBottom());
    screen_.MoveCursor(screen_.ViewTop(), 1);
}

void Console::ClearWholeScreen() {
    Step();
    screen_.Blank(1, kScreenRows);
    DrawKeyLine();
    screen_.MoveCursor(screen_.ViewTop(), 1);
}

void Console::PrintText(std::string_view text) {
    Step();
    for (char c : text) screen_.Put(static_cast<uint8_t>(c));
}

void Console::PrintLine(std::string_view text) {
    PrintText(text);
    screen_.NewLine();
}

void Console::PrintNumber(double value, bool lineEnd) {
    if (lineEnd)
        PrintLine(NumberForm(value));
    else
        PrintText(NumberForm(value));
}

std::string Console::ReadKey(int count) {
    Step();
    std::string keys;
    while (static_cast<int>(keys.size()) < count) {
        Key key = NextKey();
        // A key without a character of its own (an arrow, a function key)
        // still counts as a key.
        keys += static_cast<char>(key.kind == Key::Kind::Char ? key.ch : 0);
    }
    Step();
    return keys;
}

std::string Console::ReadLine(std::string_view prompt, TypedQuotes quotes) {
    PrintText(prompt);
    std::string line;
    // Where the line's first character went; scrolling moves it up.
    int startRow = screen_.CursorRow() + (screen_.WrapPending() ? 1 : 0);
    int startCol = screen_.WrapPending() ? 1 : screen_.CursorCol();
    uint64_t scrolls = screen_.Scrolls();
    screen_.ShowCursor(true);
    for (;;) {
        Key key = NextLineKey();
        if (key.kind == Key::Kind::F1 || key.kind == Key::Kind::F2 || key.kind == Key::Kind::F3 ||
            key.kind == Key::Kind::Up) {
            // Up is a second F3, for terminals that keep the function keys.
            int n = key.kind == Key::Kind::F1 ? 0 : key.kind == Key::Kind::F2 ? 1 : 2;
            keyFeed_.insert(keyFeed_.end(), keyTexts_[n].begin(), keyTexts_[n].end());
            continue;
        }
        if (key.kind != Key::Kind::Char) continue;
        if (key.ch == kEnter) break;
        if (key.ch == kBackspace || key.ch == 127) {
            if (line.empty()) continue;
            line.pop_back();
            int offset = startCol - 1 + static_cast<int>(line.size());
            int row = startRow - static_cast<int>(screen_.Scrolls() - scrolls) + offset / kScreenCols;
            int col = offset % kScreenCols + 1;
            if (row >= screen_.ViewTop()) {
                screen_.MoveCursor(row, col);
                screen_.Put(' ');
                screen_.MoveCursor(row, col);
            }
            continue;
        }
        if (!Printable(key.ch) || line.size() >= kMaxLine) continue;
        uint8_t c = key.ch == '"' && quotes == TypedQuotes::AsApostrophes ? '\'' : key.ch;
        line += static_cast<char>(c);
        screen_.Put(c);
    }
    screen_.ShowCursor(false);
    screen_.NewLine();
    Step();
    return line;
}

std::string Console::ReadField(std::string_view prompt) {
    for (;;) {
        std::string line = ReadLine(prompt);
        if (auto item = FieldItem(line)) return *item;
        PrintLine("Redo from start");
    }
}

void Console::SetFunctionKey(int number, std::string_view text) {
    Step();
    if (number < 1 || number > 3) return;
    keyTexts_[number - 1] = std::string(text.substr(0, kMaxKeyText));
    DrawKeyLine();
}

void Console::HideKeyLine() {
    Step();
    keyLineShown_ = false;
    int fg = screen_.Foreground(), bg = screen_.Background();
    screen_.SetColors(kWhite, kBlack);
    screen_.Blank(kScreenRows, kScreenRows);
    screen_.SetColors(fg, bg);
}

// The PC's key line: each key's number and the first six characters of its
// text, Enter shown as an arrow, on row 25 until it is hidden.
void Console::DrawKeyLine() {
    if (!keyLineShown_) return;
    int fg = screen_.Foreground(), bg = screen_.Background();
    for (int n = 0; n < 3; ++n) {
        int col = 1 + n * 8;
        screen_.Set(kScreenRows, col, Cell{static_cast<uint8_t>('1' + n), kWhite, kBlack});
        for (int i = 0; i < 6; ++i) {
            uint8_t c = i < static_cast<int>(keyTexts_[n].size()) ? static_cast<uint8_t>(keyTexts_[n][i]) : ' ';
            if (c == kEnter) c = 0x1B;
            screen_.Set(kScreenRows, col + 1 + i, Cell{c, kBlack, kWhite});
        }
    }
    screen_.SetColors(fg, bg);
}

void Console::Beep() {
    Step();
    double now = devices_.clock.Now();
    devices_.sound.Play(Tone{now, kBeepLength, kBeepFrequency});
    WaitUntil(now + kBeepLength + kBeepGap);
}

void Console::Pause(double seconds) {
    Step();
    double deadline = devices_.clock.Now() + seconds;
    for (;;) {
        double until = deadline;
        if (refill_ && !inRefill_)
            if (auto due = queue_.RefillDue()) until = std::min(until, *due);
        WaitUntil(until);
        Step();
        if (devices_.clock.Now() >= deadline) return;
    }
}

AnsiShown Console::ShowAnsiFile(std::string_view name) {
    Step();
    ArtFile art = LoadArtFile(artDirectory_, name);
    if (art.status == ArtLoad::Missing) return AnsiShown::Missing;
    if (art.status == ArtLoad::Unreadable) return AnsiShown::Unreadable;
    RenderAnsi(screen_, art.bytes, [this] {
        devices_.sound.Play(Tone{devices_.clock.Now(), kBeepLength, kBeepFrequency});
    });
    return AnsiShown::Shown;
}

double Console::SecondsSinceMidnight() {
    Step();
    return devices_.clock.WallTime().secondsSinceMidnight;
}

std::string Console::DateText() {
    Step();
    LocalTime t = devices_.clock.WallTime();
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month, t.day, t.year);
    return text;
}

std::string Console::TimeText() {
    Step();
    auto seconds = static_cast<long>(devices_.clock.WallTime().secondsSinceMidnight);
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
    return text;
}

void Console::SeedRandom(double seed) {
    Step();
    devices_.random.Seed(seed);
}

double Console::RandomFraction() {
    Step();
    return devices_.random.Fraction();
}

void Console::PlayMusic(std::string_view text, const FragmentLookup& fragments) {
    Step();
    for (const MusicItem& item : parser_.Parse(text, fragments)) {
        int entries = item.frequency != 0 ? 2 : 1;
        double now = devices_.clock.Now();
        double room = queue_.RoomAt(entries, now);
        if (room > now) {
            WaitUntil(room);
            now = devices_.clock.Now();
        }
        double start = queue_.Append(item, now);
        if (item.frequency != 0) devices_.sound.Play(Tone{start, item.sound, item.frequency});
    }
    if (!parser_.Background()) WaitUntil(queue_.End());
}

void Console::SetMusicRefill(int threshold, std::function<void()> routine) {
    Step();
    queue_.SetRefillThreshold(std::clamp(threshold, 1, 32));
    refill_ = std::move(routine);
}

void Console::EnableMusicRefill() {
    Step();
    queue_.EnableRefill(devices_.clock.Now());
}

void Console::DisableMusicRefill() {
    Step();
    queue_.DisableRefill();
}

}  // namespace zyran
