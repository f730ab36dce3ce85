// What a front end provides to the console. Each piece has a terminal
// implementation (ncursesw, SDL2 audio, the system clocks, POSIX files), a
// web one and a headless one for tests (scripted keys, a virtual clock,
// recorded notes, files in memory). Times are seconds on the clock's own
// monotonic scale. Any device may end the run by throwing (a caller gone,
// Ctrl-C from a byte stream): the console holds no state that such an end
// would leave half made, and lets it pass.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/result.h"

namespace zyran {

class Screen;

constexpr double kForever = std::numeric_limits<double>::infinity();

// One key press. Plain keys carry their character (Enter is 13, Backspace 8);
// the keys the game gives a meaning to have kinds of their own. Break is
// Ctrl-C from a byte stream, which ends the run (a terminal signals it).
struct Key {
    enum class Kind : uint8_t { Char, F1, F2, F3, Up, Other, Break };
    Kind kind = Kind::Char;
    uint8_t ch = 0;

    static Key Char(uint8_t c) { return Key{Kind::Char, c}; }
    static Key Special(Kind k) { return Key{k, 0}; }
    bool operator==(const Key&) const = default;
};

struct LocalTime {
    int year = 1990;
    int month = 1;
    int day = 1;
    double secondsSinceMidnight = 0;
};

// A tone for the speaker: `frequency` Hz from `start` for `duration`
// seconds, of a note `length` seconds long in all (its silent tail after
// the sound; 0: no tail).
struct Tone {
    double start = 0;
    double duration = 0;
    double frequency = 0;
    double length = 0;
    double Whole() const { return length > 0 ? length : duration; }
};

// Time. Now() never jumps back.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() = 0;
    virtual LocalTime WallTime() = 0;
};

// The keyboard. Blocks (sleeping, never spinning) until a key arrives or
// the clock reaches `deadline`; nothing at the deadline.
class KeySource {
public:
    virtual ~KeySource() = default;
    virtual std::optional<Key> WaitKey(double deadline) = 0;
    // Sleeps the same way while the game wants no key: what is typed
    // meanwhile stays queued for WaitKey. May return before `deadline`.
    virtual void WaitInput(double deadline) = 0;
    // Optional: forgets keys already typed and not yet handed over.
    virtual void DiscardPending() {}
    // What the game reads next: `count` keys, or a line ended by Enter. A
    // key source that gets whole lines (a pipe) hands over a line's worth.
    enum class Wanted { Keys, Line };
    virtual void Want(Wanted /*wanted*/, int /*count*/ = 1) {}
};

// Shows the screen model. Present() is called before every wait; a display
// that changes by itself (blinking text) names its next change so that the
// wait wakes for it.
class Display {
public:
    virtual ~Display() = default;
    virtual void Present(const Screen& screen) = 0;
    virtual double NextRedraw() { return kForever; }
    // The screen now shows art, named by `label` ("[title art: ZYRAN-47]"):
    // a display that cannot show art says the label instead.
    virtual void ArtShown(const Screen& /*screen*/, std::string_view /*label*/) {}
};

// The speaker: sounds each tone at its scheduled time. Before the game
// sleeps it flushes (a speaker that sends what was queued in one piece)
// and may rest (a sound device that has fallen silent stops its own clock
// ticking); it names when it wants to be asked again.
class SoundSink {
public:
    virtual ~SoundSink() = default;
    virtual void Play(const Tone& tone) = 0;
    virtual void Flush(double /*now*/) {}
    virtual double Rest(double /*now*/) { return kForever; }
};

// Random fractions 0 <= r < 1, seeded by the game.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void Seed(double seed) = 0;
    virtual double Fraction() = 0;
};

// The save file's name in the folder played in: the game writes it, and
// a front end holds it so that one game plays a folder at a time.
inline constexpr char kSaveFileName[] = "ZYRAN47.DAT";

// The files of the folder played in, named by plain file names (a name
// never reaches another folder). Expected failures come back as results;
// their reports name the act and the system's reason.
class Storage {
public:
    virtual ~Storage() = default;
    // The whole file, or its first `limit` bytes; Missing when there is none.
    virtual Result<std::string> Read(std::string_view name, size_t limit) = 0;
    // Puts `bytes` in place of the file at once: after any failure the old
    // file is as it was.
    virtual Status Replace(std::string_view name, std::string_view bytes) = 0;
    // Removes the file; one that is already gone counts as removed.
    virtual Status Remove(std::string_view name) = 0;
    // The file's name as it stands in the folder, matched in any letter
    // case; Missing when none matches.
    virtual Result<std::string> FindName(std::string_view name) = 0;
    // Holds the file for the rest of the run, so that a second game on the
    // same folder cannot write over this one's progress; Held (with the
    // holder's process) when another running game has it. A game that
    // dies lets go.
    virtual Status Hold(std::string_view name) = 0;
    // The folder as a player would name it, for reports ("/home/ann/games").
    virtual std::string Where() const { return "."; }
    // Moves the file aside as the first free of `name`.bad, `name`.bad.2,
    // ..., and gives that name: nothing is written over.
    virtual Result<std::string> PutAside(std::string_view /*name*/) { return Failed("cannot be put aside here"); }
};

// The run ends for the player's sake: a caller's time is up, they typed
// nothing for too long, or the line or terminal is gone (a closed window,
// a hang-up, a terminate). The game saves as QUIT does.
struct CallerGone : std::runtime_error {
    enum class Why { TimeUp, Idle, Dropped };
    explicit CallerGone(Why why) : std::runtime_error("the caller is gone"), why(why) {}
    Why why;
};

struct Devices {
    Clock& clock;
    KeySource& keys;
    Display& display;
    SoundSink& sound;
    RandomSource& random;
    // The art files; the save file goes through the game's own storage.
    Storage& art;
};

// Where the front ends differ in what the game says: their own words,
// which the game shows as it shows its own.
struct FrontEndWords {
    // The farewell's second line: how this player starts a new game, or
    // what they can do where they cannot reach the file.
    std::string newGameHint = "Delete that file to start a new game.";
    // Where the save cannot be read: the question that offers a new game,
    // a line to each row from the first, with "{report}" standing for the
    // reader's report; none, and the run ends there for the front end to
    // offer it its own way.
    std::vector<std::string> offerNewGame;
    // Once the old save is put aside: a line to say where it is kept.
    bool sayWhereKept = false;
};

// One front end: the devices it plays on and its words. One function (the
// program's Play) builds the console and the game on any of them.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    virtual Clock& clock() = 0;
    virtual KeySource& keys() = 0;
    virtual Display& display() = 0;
    virtual SoundSink& sound() = 0;
    virtual RandomSource& random() = 0;
    // The art files; the save file is in `saves()`.
    virtual Storage& art() = 0;
    virtual Storage& saves() = 0;
    virtual const FrontEndWords& words() const = 0;
    // A line for whoever runs the program (a board's sysop), as it happens.
    virtual void Note(const std::string& /*line*/) {}
};

}  // namespace zyran
