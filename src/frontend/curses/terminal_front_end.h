// The game in a terminal: ncursesw's screen and keys, SDL2's sound (or
// none), and the files of the folder played in.
#pragma once

#include <memory>

#include "console/random_source.h"
#include "frontend/curses/terminal.h"
#include "frontend/shared/sdl_sound.h"
#include "frontend/shared/own_machine.h"
#include "frontend/shared/silence.h"

namespace zyran {

class TerminalFrontEnd : public FrontEnd {
public:
    // Throws TerminalUnavailable as Terminal does.
    TerminalFrontEnd(Storage& files, bool mute, bool verbose)
        : terminal_(verbose), speaker_(mute ? nullptr : std::make_unique<SdlSound>(terminal_)), files_(files) {}

    Clock& clock() override { return terminal_; }
    KeySource& keys() override { return terminal_.keys(); }
    Display& display() override { return terminal_.display(); }
    SoundSink& sound() override { return speaker_ ? static_cast<SoundSink&>(*speaker_) : silence_; }
    RandomSource& random() override { return random_; }
    Storage& art() override { return files_; }
    Storage& saves() override { return files_; }
    const FrontEndWords& words() const override { return words_; }

    // Sound was asked for and none could be had.
    bool Silent() { return speaker_ && speaker_->Silent(); }

private:
    Terminal terminal_;
    std::unique_ptr<SdlSound> speaker_;
    Silence silence_;
    SeededRandom random_;
    Storage& files_;
    FrontEndWords words_ = OwnMachineWords();
};

// Plays in the terminal, in the folder played in: 2 when there is no
// terminal it can use, else the outcome's status once the terminal is back.
int PlayTerminal(const OwnMachineOptions& options, PlayFunction play);

}  // namespace zyran
