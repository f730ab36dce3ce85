// The game's tunes as "ANSI music" for a caller's CTerm-family terminal
// (SyncTERM and its kin): each run of notes the game queues goes to the
// caller as one background music string, CSI | MB ... 0x0E, at the
// moment the game queues it. CTerm plays by its own rules (its note table,
// lengths in whole milliseconds of 240000/tempo/length, one dot at most),
// so every note is written with the tempo and length that CTerm turns into
// the game's own length, in the shape (legato, normal, staccato) nearest
// the part of it that sounds, and by the number of the CTerm note nearest the
// game's pitch (an octave lower above N71, the highest CTerm plays).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/devices.h"

namespace zyran {

// CTerm's note table, Hz: its note N0 (65.406 Hz, the C the game's N1
// plays) up, twelve notes an octave, seven octaves; N24 is middle C. CTerm
// sounds the first six octaves only.
extern const double kCtermNotes[84];

// What a CTerm keeps from one music string to the next (its tempo, note
// length and shape, foreground or background): a string sets only what
// differs from what the last one left. Unknown at first.
struct CtermSettings {
    bool background = false;
    const char* shape = nullptr;
    int tempo = -1;
    int length = -1;
};

// The MML for `tones` (one run, in order of start): a pause first when the
// first tone starts after `from`, the caller's terminal's moment to begin.
// `settings`: what the terminal has, updated; none: a string that sets all.
std::string CtermMusic(std::span<const Tone> tones, double from, CtermSettings* settings = nullptr);

// A speaker that writes the tunes to the caller's line.
class AnsiMusic : public SoundSink {
public:
    // `send` writes to the line.
    explicit AnsiMusic(std::function<void(std::string_view)> send) : send_(std::move(send)) {}

    void Play(const Tone& tone) override { pending_.push_back(tone); }
    // Before the game sleeps: what was queued goes out as one string.
    void Flush(double now) override;

private:
    std::function<void(std::string_view)> send_;
    std::vector<Tone> pending_;
    // When the caller's terminal will have played all it was sent.
    double playedTo_ = 0;
    CtermSettings settings_;
};

}  // namespace zyran
