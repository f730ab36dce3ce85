// The game's machine: the 25x80 colour text screen, the keyboard, the
// clock, the random source, the speaker with its music player and the ANSI
// viewer. Game code talks to this and to nothing below it.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/ansi_viewer.h"
#include "console/devices.h"
#include "console/music_player.h"
#include "console/number_text.h"
#include "console/screen.h"

namespace zyran {

enum class AnsiShown { Shown, Missing, Unreadable };

// What a typed double quote becomes in a line: texts bound for the save
// file, which has no stored form for it, take an apostrophe instead.
enum class TypedQuotes { Keep, AsApostrophes };

class Console {
public:
    // Typed lines are as long as the PC's line editor allowed.
    static constexpr size_t kMaxLine = 255;
    static constexpr size_t kMaxKeyText = 15;

    Console(Devices devices, std::string artDirectory = ".");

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
    void Beep();
    // Lets `seconds` pass on the clock. A music refill that falls due
    // meanwhile runs at its moment, so the music goes on under a pause.
    void Pause(double seconds);
    AnsiShown ShowAnsiFile(std::string_view name);

    double SecondsSinceMidnight();
    std::string DateText();
    std::string TimeText();
    void SeedRandom(double seed);
    double RandomFraction();

    // Music strings; fragments name the texts that X commands play.
    void PlayMusic(std::string_view text, const FragmentLookup& fragments = nullptr);
    void SetMusicRefill(int threshold, std::function<void()> routine);
    void EnableMusicRefill();
    void DisableMusicRefill();

    const Screen& screen() const { return screen_; }
    const NoteQueue& noteQueue() const { return queue_; }
    double Now() { return devices_.clock.Now(); }

private:
    // Runs the music refill when it has fallen due. Every operation starts
    // here, so the refill runs between the game's steps, never inside one.
    void Step();
    // Sleeps until `deadline`; keys that arrive meanwhile are kept for later.
    void WaitUntil(double deadline);
    Key NextKey();
    // The next input for a typed line: a function key's text comes first.
    Key NextLineKey();
    void DrawKeyLine();

    Devices devices_;
    std::string artDirectory_;
    Screen screen_;
    MusicParser parser_;
    NoteQueue queue_;
    std::function<void()> refill_;
    bool inRefill_ = false;
    std::deque<Key> typeahead_;
    std::deque<uint8_t> keyFeed_;
    std::array<std::string, 3> keyTexts_;
    bool keyLineShown_ = true;
};

}  // namespace zyran
