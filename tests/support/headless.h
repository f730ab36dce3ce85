// The headless front end for tests: keys come from a script as the bytes a
// terminal sends for them, through the same key reader and decoder as a
// player's; the clock is virtual (every wait returns at once with the time
// moved on), the date and time of day are set by the test, random draws
// can be chosen, and the speaker records its notes.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/devices.h"
#include "console/random_source.h"
#include "console/screen.h"
#include "frontend/script/script_front_end.h"
#include "frontend/shared/virtual_clock.h"
#include "io/key_reader.h"
#include "io/presenter.h"
#include "io/surface.h"
#include "support/memory_storage.h"

namespace zyran {

// Thrown when the game waits for a key and the script has none left: the
// end of a scripted run.
struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("the key script has ended") {}
};

class Headless : public Clock, public KeySource, public SoundSink {
public:
    Headless();

    // Art files from `files`; none by default.
    Devices devices(Storage& files) { return Devices{*this, *this, presenter_, *this, random_, files}; }
    Devices devices() { return devices(noFiles_); }

    // Keys: plain text is typed as it stands ("\r" is Enter); {F1} {F2} {F3}
    // {UP} {LEFT} press those keys; {WAIT 2.5} lets 2.5 seconds pass.
    void Type(std::string_view script);
    void Press(Key key);
    void Wait(double seconds);
    bool KeysLeft() const { return !script_.items.empty(); }

    // The wall clock: the virtual time runs on from here.
    void SetDate(int year, int month, int day);
    void SetTimeOfDay(double seconds);
    // Every reading of the wall clock lets `seconds` pass first, so a test
    // can see which readings a screen takes.
    void TickOnWallTimeRead(double seconds) { tickPerRead_ = seconds; }
    // The next draws of RandomFraction, then the seeded generator's own.
    void QueueRandom(std::vector<double> fractions);

    const std::vector<Tone>& tones() const { return tones_; }
    // Where the stack stood at each key wait (for tests of the entry loop).
    const std::vector<uintptr_t>& keyWaitStack() const { return stack_; }
    void RecordStack(bool on) { recordStack_ = on; }
    // Runs whenever the game waits, for a key or asleep: the test acts as
    // the world outside the game (puts the disk back, say) at that moment.
    void OnKeyWait(std::function<void()> action) { onKeyWait_ = std::move(action); }

    double Now() override { return clock_.Now(); }
    // The virtual clock itself, for a virtual line that shares it.
    VirtualClock& virtualClock() { return clock_; }
    LocalTime WallTime() override;
    std::optional<Key> WaitKey(double deadline) override;
    void WaitInput(double deadline) override;
    void DiscardPending() override { reader_.DiscardPending(); }
    // What the presenter drew: tests read what a player would have seen.
    const Screen& presented() const { return surface_.image; }

    void Play(const Tone& tone) override { tones_.push_back(tone); }

private:
    class ScriptedRandom : public RandomSource {
    public:
        void Seed(double seed) override { generator_.Seed(seed); }
        double Fraction() override;
        std::deque<double> queued;

    private:
        SeededRandom generator_;
    };

    // The presented image, cell by cell as the presenter drew it. Blinking
    // text keeps its blink bit, as on a terminal that blinks by itself.
    struct ImageSurface : Surface {
        void Clear() override { image = Screen(); }
        void DrawRun(int row, int col, std::span<const Cell> cells) override;
        void PlaceCursor(int row, int col, bool visible) override;
        void Flush() override {}
        bool BlinksItself() const override { return true; }
        Screen image;
    };

    // The script's keys as a terminal's bytes, on the virtual clock.
    struct Bytes : ByteSource {
        explicit Bytes(Headless& headless) : headless(headless) {}
        Got ReadBefore(double deadline, std::string& bytes) override;
        Headless& headless;
    };

    ScriptedKeys script_;
    Bytes bytes_{*this};
    KeyReader reader_{bytes_, *this, /*utf8=*/false};
    testing::MemoryStorage noFiles_;
    ImageSurface surface_;
    Presenter presenter_{surface_, *this};
    VirtualClock clock_{1000.0, LocalTime{1994, 3, 14, 15 * 3600.0}};
    double tickPerRead_ = 0;
    ScriptedRandom random_;
    std::vector<Tone> tones_;
    bool recordStack_ = false;
    std::vector<uintptr_t> stack_;
    std::function<void()> onKeyWait_;
};

// The headless front end as the program's table holds one: its devices,
// the files given, and the front end's words. When the key script runs out
// the run ends with `end` (a caller gone, Ctrl-C), or with ScriptEnded.
class HeadlessFrontEnd : public FrontEnd {
public:
    HeadlessFrontEnd(Headless& headless, Storage& files, FrontEndWords words = {})
        : headless_(headless), keys_(headless), files_(files), words_(std::move(words)) {}

    template <class End>
    void EndWith(End end) {
        keys_.end = [end] { throw end; };
    }

    Clock& clock() override { return headless_; }
    KeySource& keys() override { return keys_; }
    Display& display() override { return headless_.devices().display; }
    SoundSink& sound() override { return headless_; }
    RandomSource& random() override { return headless_.devices().random; }
    Storage& art() override { return files_; }
    Storage& saves() override { return files_; }
    const FrontEndWords& words() const override { return words_; }
    void Note(const std::string& line) override { notes.push_back(line); }

    std::vector<std::string> notes;

private:
    struct Keys : KeySource {
        explicit Keys(Headless& headless) : headless(headless) {}
        std::optional<Key> WaitKey(double deadline) override { return Ending([&] { return headless.WaitKey(deadline); }); }
        void WaitInput(double deadline) override {
            Ending([&] {
                headless.WaitInput(deadline);
                return std::optional<Key>();
            });
        }
        void DiscardPending() override { headless.DiscardPending(); }
        template <class F>
        std::optional<Key> Ending(F wait) {
            try {
                return wait();
            } catch (const ScriptEnded&) {
                if (end) end();
                throw;
            }
        }
        Headless& headless;
        std::function<void()> end;
    };

    Headless& headless_;
    Keys keys_;
    Storage& files_;
    FrontEndWords words_;
};

}  // namespace zyran
