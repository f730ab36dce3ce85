// The game in a browser tab: xterm.js's screen and keys, Web Audio, the
// browser's store for the save (/save) and the art the page put in /art.
#pragma once

#include "console/random_source.h"
#include "frontend/web/web_sound.h"
#include "frontend/web/web_storage.h"
#include "frontend/web/web_terminal.h"
#include "io/plain_writer.h"

namespace zyran {

// Appends plain lines to the page's live log.
void WriteToLog(std::string_view text);

class WebFrontEnd : public FrontEnd {
public:
    WebFrontEnd() { words_.newGameHint = "To start a new game, clear this site's data in your browser."; }

    Clock& clock() override { return terminal_; }
    KeySource& keys() override { return terminal_.keys(); }
    Display& display() override { return shown_; }
    SoundSink& sound() override { return sound_; }
    RandomSource& random() override { return random_; }
    Storage& art() override { return art_; }
    Storage& saves() override { return saves_; }
    // No question in the game: the page offers a new game with a button.
    const FrontEndWords& words() const override { return words_; }

private:
    // The screen for the eyes, and the same text as plain lines for the
    // page's live log, which a screen reader reads.
    struct BothDisplays : Display {
        BothDisplays(Display& screen, PlainWriter& words) : screen(screen), words(words) {}
        void Present(const Screen& shown) override {
            screen.Present(shown);
            words.Present(shown);
        }
        double NextRedraw() override { return screen.NextRedraw(); }
        void ArtShown(const Screen& shown, std::string_view label) override { words.ArtShown(shown, label); }
        Display& screen;
        PlainWriter& words;
    };

    WebTerminal terminal_;
    struct LogWords : PlainWriter {
        void Send(std::string_view bytes) override { WriteToLog(bytes); }
    };
    LogWords log_;
    BothDisplays shown_{terminal_.display(), log_};
    WebSound sound_;
    SeededRandom random_;
    PosixStorage art_{"/art"};
    WebStorage saves_{"/save"};
    FrontEndWords words_;
};

}  // namespace zyran
