// The game as plain lines (zyran47 --plain), for players who read by
// speech or braille, dumb terminals, pipes and bots: what the game shows
// goes to standard output as lines (io/plain_writer.h), keys come from
// standard input (one at a time from a terminal, as lines from a pipe),
// and the tunes still play. No cursor moves, no colour, nothing repainted.
#pragma once

#include <termios.h>

#include <deque>
#include <memory>
#include <string>

#include "console/random_source.h"
#include "frontend/shared/sdl_sound.h"
#include "frontend/shared/own_machine.h"
#include "frontend/shared/silence.h"
#include "io/key_reader.h"
#include "io/plain_writer.h"

namespace zyran {

class PlainFrontEnd : public FrontEnd, public Clock, public ByteSource {
public:
    PlainFrontEnd(Storage& files, bool mute);
    // The terminal's modes back.
    ~PlainFrontEnd() override;
    PlainFrontEnd(const PlainFrontEnd&) = delete;
    PlainFrontEnd& operator=(const PlainFrontEnd&) = delete;

    Clock& clock() override { return *this; }
    KeySource& keys() override { return lines_ ? static_cast<KeySource&>(lineKeys_) : reader_; }
    Display& display() override { return writer_; }
    SoundSink& sound() override { return speaker_ ? static_cast<SoundSink&>(*speaker_) : silence_; }
    RandomSource& random() override { return random_; }
    Storage& art() override { return files_; }
    Storage& saves() override { return files_; }
    const FrontEndWords& words() const override { return words_; }

    double Now() override;
    LocalTime WallTime() override;
    // The end of the input, a hang-up or a terminate ends the run as a
    // caller gone: the game is saved as QUIT saves it.
    Got ReadBefore(double deadline, std::string& bytes) override;

    bool Silent() { return speaker_ && speaker_->Silent(); }

private:
    // Keys from a pipe: each line answers one wait, as the game reads it.
    // A wait for keys takes as many of the line's first keys (a blank line
    // is Enter); a line wait takes the whole line and Enter.
    class LineKeys : public KeySource {
    public:
        explicit LineKeys(PlainFrontEnd& input) : input_(input) {}
        std::optional<Key> WaitKey(double deadline) override;
        void WaitInput(double deadline) override;
        void DiscardPending() override { pending_.clear(); }
        void Want(Wanted wanted, int count) override {
            wanted_ = wanted;
            count_ = count;
        }

    private:
        PlainFrontEnd& input_;
        std::deque<Key> pending_;
        Wanted wanted_ = Wanted::Keys;
        int count_ = 1;
    };

    // Reads what standard input has before `deadline` into the lines:
    // false at the deadline or at the end of the input with no line left;
    // throws CallerGone for a hang-up or a terminate.
    bool ReadLines(double deadline);
    // Sleeps until `deadline`, woken only by a hang-up or a terminate.
    void Sleep(double deadline);

    double start_;
    Storage& files_;
    struct OutWords : PlainWriter {
        void Send(std::string_view bytes) override;
    };
    OutWords writer_;
    KeyReader reader_;
    std::unique_ptr<SdlSound> speaker_;
    Silence silence_;
    SeededRandom random_;
    FrontEndWords words_ = OwnMachineWords();
    termios saved_{};
    bool rawSet_ = false;
    // Standard input is no terminal: it gives lines.
    bool lines_ = false;
    // A line of a pipe ends with LF, which is Enter; so is CR LF.
    bool afterCr_ = false;
    std::deque<std::string> typedLines_;
    std::string partial_;
    bool ended_ = false;
    LineKeys lineKeys_{*this};
};

// Plays in plain lines, in the folder played in, to the outcome's status.
int PlayPlain(const OwnMachineOptions& options, PlayFunction play);

}  // namespace zyran
