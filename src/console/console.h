// The game's machine: the 25x80 colour text screen, the keyboard, the
// clock, the random source, the speaker with its music player and the ANSI
// viewer. Game code talks to this and to nothing below it.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/ansi_viewer.h"
#include "console/devices.h"
#include "console/function_keys.h"
#include "console/line_editor.h"
#include "console/music_player.h"
#include "console/number_text.h"
#include "console/result.h"
#include "console/screen.h"

namespace zyran {

class Console {
public:
    explicit Console(Devices devices) : devices_(devices) {}

    void SetWidth(int columns);
    void SetColors(int fg, int bg);
    void MoveCursor(int row, int col);
    void SetViewport(int top, int bottom);
    void ClearScreen();
    void ClearViewport();
    void ClearWholeScreen();
    void PrintText(std::string_view text);
    void PrintLine(std::string_view text = "");
    void PrintNumber(double value, bool lineEnd);

    std::string ReadKey(int count);
    std::string ReadLine(std::string_view prompt, TypedQuotes quotes = TypedQuotes::Keep);
    std::string ReadField(std::string_view prompt);
    void SetFunctionKey(int number, std::string_view text);
    void HideKeyLine();
    // Forgets the keys typed so far that no step has read.
    void DiscardTypedKeys();
    void Beep();
    // Lets `seconds` pass on the clock. A music refill that falls due
    // meanwhile runs at its moment, so the music goes on under a pause.
    void Pause(double seconds);
    // Missing when there is no such art file; another failure when it
    // cannot be read.
    // `what` names the art for a front end that shows words instead of
    // art ("title art").
    Status ShowAnsiFile(std::string_view name, std::string_view what = "art");
    void ShowAnsiText(std::string_view bytes, std::string_view what = "art");

    double SecondsSinceMidnight();
    std::string DateText();
    std::string TimeText();
    void SeedRandom(double seed);
    double RandomFraction();
    // A random whole number 0..n-1: always the whole part of the fraction
    // times n, so a test's chosen fraction picks as the game would.
    int RandomPick(int n) { return static_cast<int>(RandomFraction() * n); }

    // Music strings; fragments name the texts that X commands play.
    void PlayMusic(std::string_view text, const FragmentLookup& fragments = nullptr);
    void SetMusicRefill(int threshold, std::function<void()> routine);
    void EnableMusicRefill();
    void DisableMusicRefill();

    const Screen& screen() const { return screen_; }
    const NoteQueue& noteQueue() const { return queue_; }
    double Now() { return devices_.clock.Now(); }

private:
    // The one wait of the console: shows the screen and sleeps until
    // `deadline`, or until a key when `forKey` (keys that arrive while no
    // key is wanted are kept for later). The music refill runs here when
    // it falls due, unless a step that reads keys is under way.
    std::optional<Key> Await(double deadline, bool forKey);
    void WaitUntil(double deadline) { Await(deadline, false); }
    Key NextKey() { return *Await(kForever, true); }
    void RunDueRefill();
    std::optional<double> RefillDue() const;

    // Keeps the refill out of a step that reads keys or queues notes; a
    // refill due when the step begins or ends runs then.
    class Step {
    public:
        explicit Step(Console& con) : con_(con) {
            if (con_.steps_++ == 0) con_.RunDueRefill();
        }
        ~Step() noexcept(false) {
            if (--con_.steps_ == 0 && std::uncaught_exceptions() == 0) con_.RunDueRefill();
        }

    private:
        Console& con_;
    };

    Devices devices_;
    Screen screen_;
    MusicParser parser_;
    NoteQueue queue_;
    std::function<void()> refill_;
    bool inRefill_ = false;
    int steps_ = 0;
    FunctionKeys functionKeys_;
    LineEditor lineEditor_;
};

}  // namespace zyran
