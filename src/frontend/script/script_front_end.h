// The game played by a script on virtual time (zyran47 --script FILE), as
// Frotz ships its dumb interface: a tester, a sysop or a bot drives the
// game without a terminal. The script's keys go through the same key
// reader and decoder as a player's, and every wait returns at once with
// the clock moved on. Each screen the game waits on is written as text;
// with plain lines, the run's transcript.
//
// The script: text is typed as it stands, a line end is Enter; {F1} {F2}
// {F3} {UP} press those keys, {LEFT} a key of no use to the game, {{ a
// "{"; {WAIT 2.5} lets 2.5 seconds pass before the next key.
#pragma once

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/random_source.h"
#include "console/screen.h"
#include "frontend/shared/own_machine.h"
#include "frontend/shared/silence.h"
#include "frontend/shared/virtual_clock.h"
#include "io/key_reader.h"
#include "io/plain_writer.h"

namespace zyran {

// A script that cannot be read: what is wrong, and where.
struct BadScript : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A script's keys as the bytes a terminal sends, on a virtual clock: each
// key's bytes come when the game reads, a pause lets the clock run (to the
// deadline at most).
struct ScriptedKeys {
    struct Item {
        std::string bytes;  // one key's bytes
        double pause = 0;   // or a pause
    };
    std::deque<Item> items;

    void Type(std::string bytes) { items.push_back({std::move(bytes)}); }
    void Pause(double seconds) { items.push_back({"", seconds}); }
    // Appends what comes before `deadline` to `bytes`, moving `clock` on.
    // Ended: the script has run out and the wait would be for ever.
    enum class Read { Bytes, Nothing, Ended };
    Read ReadBefore(double deadline, VirtualClock& clock, std::string& bytes);
};

class ScriptFrontEnd : public FrontEnd, public ByteSource {
public:
    // Throws BadScript. `plain`: a transcript of plain lines, else each
    // screen as its 25 rows. What is written goes to `out`.
    ScriptFrontEnd(std::string_view script, Storage& files, bool plain, void (*out)(std::string_view));

    Clock& clock() override { return clock_; }
    KeySource& keys() override { return keys_; }
    Display& display() override { return plain_ ? static_cast<Display&>(words_) : screens_; }
    SoundSink& sound() override { return silence_; }
    RandomSource& random() override { return random_; }
    Storage& art() override { return files_; }
    Storage& saves() override { return files_; }
    const FrontEndWords& words() const override { return words_text_; }

    // The end of the script ends the run as a caller gone: the game is
    // saved as QUIT saves it.
    Got ReadBefore(double deadline, std::string& bytes) override;

private:
    struct Words : PlainWriter {
        void Send(std::string_view bytes) override { out(bytes); }
        void (*out)(std::string_view) = nullptr;
    };

    // The screen as last presented; written out as text at a key wait.
    struct Screens : Display {
        void Present(const Screen& screen) override { shown = screen; }
        // Writes the screen if it changed since it was last written.
        void WriteIfNew(double now);
        Screen shown;
        uint64_t written = ~0ull;
        void (*out)(std::string_view) = nullptr;
    };

    // The key reader, and the screen written before each wait.
    struct Keys : KeySource {
        explicit Keys(ScriptFrontEnd& script) : script(script) {}
        std::optional<Key> WaitKey(double deadline) override;
        void WaitInput(double deadline) override;
        void DiscardPending() override { script.reader_.DiscardPending(); }
        ScriptFrontEnd& script;
    };

    ScriptedKeys script_;
    Storage& files_;
    bool plain_;
    // The machine's date and time at the start, run on by the script.
    VirtualClock clock_;
    KeyReader reader_{*this, clock_, /*utf8=*/true};
    Keys keys_{*this};
    Words words_;
    Screens screens_;
    Silence silence_;
    SeededRandom random_;
    FrontEndWords words_text_ = OwnMachineWords();
};

// Plays the script at `options.script` in the folder played in, writing to
// standard output: 2 when the script cannot be read, else the outcome's
// status.
int PlayScript(const OwnMachineOptions& options, PlayFunction play);

}  // namespace zyran
