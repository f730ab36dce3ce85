// The game as a door: the caller's line for screen, keys and clock (with
// the caller's time and the idle limit), ANSI music for a terminal that
// plays it, the caller's own folder for the save, the door's for the art.
#pragma once

#include <memory>

#include "console/random_source.h"
#include "frontend/door/ansi_music.h"
#include "frontend/door/door_call.h"
#include "frontend/door/door_terminal.h"
#include "frontend/shared/posix_storage.h"
#include "frontend/shared/silence.h"
#include "io/plain_writer.h"

namespace zyran {

class DoorFrontEnd : public FrontEnd {
public:
    explicit DoorFrontEnd(DoorCall& call)
        : call_(call), terminal_(call.terminal()) {
        // A tune that cannot be written ends the call, as a frame does.
        if (call.music())
            sound_ = std::make_unique<AnsiMusic>([&line = call.session().line()](std::string_view bytes) {
                if (!line.Write(bytes)) throw CallerGone(CallerGone::Why::Dropped);
            });
        else
            sound_ = std::make_unique<Silence>();
        words_.newGameHint = "It waits for your next call to ZYRAN-47 on this board.";
        words_.offerNewGame = {"Your saved game on this board cannot be read. Start a new game? (Y/N)",
                               "The old one is kept for the sysop."};
    }

    Clock& clock() override { return terminal_; }
    KeySource& keys() override { return terminal_.keys(); }
    Display& display() override { return call_.options().plain ? static_cast<Display&>(plain_) : terminal_.display(); }
    SoundSink& sound() override { return *sound_; }
    RandomSource& random() override { return random_; }
    Storage& art() override { return art_; }
    Storage& saves() override { return call_.session().saves(); }
    const FrontEndWords& words() const override { return words_; }
    void Note(const std::string& line) override { call_.sysop().Tell(line); }

private:
    DoorCall& call_;
    DoorTerminal& terminal_;
    std::unique_ptr<SoundSink> sound_;
    SeededRandom random_;
    PosixStorage art_{"."};
    // Plain lines on the caller's line, ended by CR LF; a line that takes
    // no more bytes ends the call, as a frame does.
    struct LineWords : PlainWriter {
        LineWords(DoorLine& line, bool utf8) : PlainWriter("\r\n", utf8), line(line) {}
        void Send(std::string_view bytes) override {
            if (!line.Write(bytes)) throw CallerGone(CallerGone::Why::Dropped);
        }
        DoorLine& line;
    };
    LineWords plain_{call_.session().line(), call_.options().utf8};
    FrontEndWords words_;
};

}  // namespace zyran
