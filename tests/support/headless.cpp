/*
 * Plays a terminal and its user for the tests. Type turns a key script into presses and pauses,
 * Press stores a key as terminal bytes, and the key reader takes them back through
 * Bytes::ReadBefore on the virtual clock. Scripted pauses pass only when the game waits, so a test
 * lays out its keys first and then runs the game. A read past the end of the script throws
 * ScriptEnded, which ends the run.
 */
#include "support/headless.h"

#include <cmath>
#include <cstdlib>

#include "frontend/shared/system_time.h"

namespace zyran {

Headless::Headless() = default;

namespace {

// What a terminal sends for each key.
std::string BytesOf(Key key) {
    switch (key.kind) {
        case Key::Kind::Char: return std::string(1, static_cast<char>(key.ch));
        case Key::Kind::F1: return "\x1bOP";
        case Key::Kind::F2: return "\x1bOQ";
        case Key::Kind::F3: return "\x1bOR";
        case Key::Kind::Up: return "\x1b[A";
        case Key::Kind::Other: return "\x1b[D";
        case Key::Kind::Break: return "\x03";
    }
    return "";
}

}  // namespace

// A name runs from { to the next }. For "{WAIT 2.5}" the name is "WAIT 2.5", and what follows its
// first five characters becomes the seconds; "{{}" presses an open brace.
void Headless::Type(std::string_view script) {
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] != '{') {
            Press(Key::Char(static_cast<uint8_t>(script[i])));
            continue;
        }
        size_t close = script.find('}', i);
        if (close == std::string_view::npos) throw std::invalid_argument("unclosed { in key script");
        std::string_view name = script.substr(i + 1, close - i - 1);
        i = close;
        if (name == "F1") Press(Key::Special(Key::Kind::F1));
        else if (name == "F2") Press(Key::Special(Key::Kind::F2));
        else if (name == "F3") Press(Key::Special(Key::Kind::F3));
        else if (name == "UP") Press(Key::Special(Key::Kind::Up));
        else if (name == "LEFT") Press(Key::Special(Key::Kind::Other));
        else if (name.substr(0, 5) == "WAIT ") Wait(std::strtod(std::string(name.substr(5)).c_str(), nullptr));
        else if (name == "{") Press(Key::Char('{'));
        else throw std::invalid_argument("unknown key in script: " + std::string(name));
    }
}

void Headless::ImageSurface::DrawRun(int row, int col, std::span<const Cell> cells) {
    // Surface positions count from 0 and Screen positions from 1; the increment before use turns
    // col 0 into column 1.
    for (const Cell& cell : cells) image.Set(row + 1, ++col, cell);
}

void Headless::ImageSurface::PlaceCursor(int row, int col, bool visible) {
    image.MoveCursor(row + 1, col + 1);
    image.ShowCursor(visible);
}

void Headless::Press(Key key) { script_.Type(BytesOf(key)); }
void Headless::Wait(double seconds) { script_.Pause(seconds); }

void Headless::SetDate(int year, int month, int day) {
    // Read from the clock itself, as this class's own WallTime would also let tickPerRead_ pass.
    LocalTime wall = clock_.WallTime();
    wall.year = year;
    wall.month = month;
    wall.day = day;
    clock_.SetWallTime(wall);
}

void Headless::SetTimeOfDay(double seconds) {
    LocalTime wall = clock_.WallTime();
    wall.secondsSinceMidnight = seconds;
    clock_.SetWallTime(wall);
}

void Headless::QueueRandom(std::vector<double> fractions) {
    random_.queued.insert(random_.queued.end(), fractions.begin(), fractions.end());
}

double Headless::ScriptedRandom::Fraction() {
    // Queued draws go out in order and leave the generator where it was, so its sequence goes on
    // only once they are used up.
    if (queued.empty()) return generator_.Fraction();
    double r = queued.front();
    queued.pop_front();
    return r;
}

LocalTime Headless::WallTime() {
    clock_.RunFor(tickPerRead_);
    return clock_.WallTime();
}



ByteSource::Got Headless::Bytes::ReadBefore(double deadline, std::string& bytes) {
    switch (headless.script_.ReadBefore(deadline, headless.clock_, bytes)) {
        case ScriptedKeys::Read::Bytes: return Got::Bytes;
        case ScriptedKeys::Read::Nothing: return Got::Nothing;
        case ScriptedKeys::Read::Ended: break;
    }
    throw ScriptEnded();
}

void Headless::WaitInput(double deadline) {
    if (onKeyWait_) onKeyWait_();
    reader_.WaitInput(deadline);
}

std::optional<Key> Headless::WaitKey(double deadline) {
    if (onKeyWait_) onKeyWait_();
    if (recordStack_) {
        // The address of a local shows how deep the stack is; equal values at successive waits
        // mean it has not grown.
        volatile char marker = 0;
        stack_.push_back(reinterpret_cast<uintptr_t>(&marker));
    }
    return reader_.WaitKey(deadline);
}

}  // namespace zyran
