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
std::string TrimSpaces(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// One item of an entry line: outer blanks dropped; a quoted item runs to the
// next quote. Nothing when the line holds more than one item.
std::optional<std::string> FieldItem(std::string_view line) {
    std::string item = TrimSpaces(line);
    if (!item.empty() && item[0] == '"') {
        size_t close = item.find('"', 1);
        if (close == std::string::npos) return item.substr(1);
        if (!TrimSpaces(std::string_view(item).substr(close + 1)).empty()) return std::nullopt;
        return item.substr(1, close - 1);
    }
    if (item.find(',') != std::string::npos) return std::nullopt;
    return item;
}

}  // namespace

std::optional<double> Console::RefillDue() const {
    if (!refill_ || inRefill_ || steps_ > 0) return std::nullopt;
    return queue_.RefillDue();
}

void Console::RunDueRefill() {
    auto due = RefillDue();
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

std::optional<Key> Console::Await(double deadline, bool forKey) {
    for (;;) {
        RunDueRefill();
        devices_.display.Present(screen_);
        double now = devices_.clock.Now();
        if (!forKey && now >= deadline) return std::nullopt;
        devices_.sound.Flush(now);
        double until = std::min({deadline, devices_.display.NextRedraw(), devices_.sound.Rest(now)});
        if (auto due = RefillDue()) until = std::min(until, *due);
        // Keys typed while the game sleeps wait in the key source's queue.
        if (!forKey) devices_.keys.WaitInput(until);
        else if (auto key = devices_.keys.WaitKey(until)) return key;
    }
}

void Console::SetWidth(int columns) {
    // Only the 80-column screen is ever asked for; it resets the viewport.
    if (columns != kScreenCols) return;
    screen_.SetViewport(1, 24);
    screen_.MoveCursor(1, 1);
}

void Console::SetColors(int fg, int bg) { screen_.SetColors(fg, bg); }

void Console::MoveCursor(int row, int col) { screen_.MoveCursor(row, col); }

void Console::SetViewport(int top, int bottom) {
    screen_.SetViewport(top, bottom);
    screen_.MoveCursor(screen_.ViewTop(), 1);
}

void Console::ClearScreen() {
    ClearViewport();
    screen_.Blank(kScreenRows, kScreenRows);
    functionKeys_.Draw(screen_);
}

void Console::ClearViewport() {
    screen_.Blank(screen_.ViewTop(), screen_.ViewBottom());
    screen_.MoveCursor(screen_.ViewTop(), 1);
}

void Console::ClearWholeScreen() {
    screen_.Blank(1, kScreenRows);
    functionKeys_.Draw(screen_);
    screen_.MoveCursor(screen_.ViewTop(), 1);
}

void Console::PrintText(std::string_view text) {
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
    Step step(*this);
    devices_.keys.Want(KeySource::Wanted::Keys, count);
    std::string keys;
    while (static_cast<int>(keys.size()) < count) {
        Key key = NextKey();
        // A key without a character of its own (an arrow, a function key)
        // still counts as a key.
        keys += static_cast<char>(key.kind == Key::Kind::Char ? key.ch : 0);
    }
    return keys;
}

std::string Console::ReadLine(std::string_view prompt, TypedQuotes quotes) {
    Step step(*this);
    devices_.keys.Want(KeySource::Wanted::Line);
    PrintText(prompt);
    return lineEditor_.Read(screen_, functionKeys_, [this] { return NextKey(); }, quotes);
}

std::string Console::ReadField(std::string_view prompt) {
    for (;;) {
        std::string line = ReadLine(prompt);
        if (auto item = FieldItem(line)) return *item;
        PrintLine("Redo from start");
    }
}

void Console::SetFunctionKey(int number, std::string_view text) {
    functionKeys_.Set(number, text);
    functionKeys_.Draw(screen_);
}

void Console::HideKeyLine() { functionKeys_.Hide(screen_); }

void Console::DiscardTypedKeys() {
    lineEditor_.Discard();
    devices_.keys.DiscardPending();
}

void Console::Beep() {
    double now = devices_.clock.Now();
    devices_.sound.Play(Tone{now, kBeepLength, kBeepFrequency});
    WaitUntil(now + kBeepLength + kBeepGap);
}

void Console::Pause(double seconds) { WaitUntil(devices_.clock.Now() + seconds); }

Status Console::ShowAnsiFile(std::string_view name, std::string_view what) {
    Result<std::string> art = LoadArtFile(devices_.art, name);
    if (!art) return art.failure();
    ShowAnsiText(art.value(), what);
    return Ok();
}

void Console::ShowAnsiText(std::string_view bytes, std::string_view what) {
    RenderAnsi(screen_, bytes, [this] { devices_.sound.Play(Tone{devices_.clock.Now(), kBeepLength, kBeepFrequency}); });
    std::string title = SauceTitle(bytes);
    std::string label = "[" + std::string(what);
    if (!title.empty()) label += ": " + title;
    devices_.display.ArtShown(screen_, label + "]");
}

double Console::SecondsSinceMidnight() { return devices_.clock.WallTime().secondsSinceMidnight; }

std::string Console::DateText() {
    LocalTime t = devices_.clock.WallTime();
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month, t.day, t.year);
    return text;
}

std::string Console::TimeText() {
    auto seconds = static_cast<long>(devices_.clock.WallTime().secondsSinceMidnight);
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
    return text;
}

void Console::SeedRandom(double seed) { devices_.random.Seed(seed); }

double Console::RandomFraction() { return devices_.random.Fraction(); }

void Console::PlayMusic(std::string_view text, const FragmentLookup& fragments) {
    Step step(*this);
    for (const MusicItem& item : parser_.Parse(text, fragments)) {
        int entries = item.frequency != 0 ? 2 : 1;
        double now = devices_.clock.Now();
        double room = queue_.RoomAt(entries, now);
        if (room > now) {
            WaitUntil(room);
            now = devices_.clock.Now();
        }
        double start = queue_.Append(item, now);
        if (item.frequency != 0) devices_.sound.Play(Tone{start, item.sound, item.frequency, item.length});
    }
    if (!parser_.Background()) WaitUntil(queue_.End());
}

void Console::SetMusicRefill(int threshold, std::function<void()> routine) {
    queue_.SetRefillThreshold(std::clamp(threshold, 1, 32));
    refill_ = std::move(routine);
}

void Console::EnableMusicRefill() { queue_.EnableRefill(devices_.clock.Now()); }

void Console::DisableMusicRefill() { queue_.DisableRefill(); }

}  // namespace zyran
