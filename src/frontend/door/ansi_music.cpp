#include "frontend/door/ansi_music.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zyran {

const double kCtermNotes[84] = {
    65.406,  69.296,  73.416,  77.782,  82.407,  87.307,  92.499,  97.999,  103.820, 110.000, 116.540, 123.470,
    130.810, 138.590, 146.830, 155.560, 164.810, 174.610, 185.000, 196.000, 207.650, 220.000, 233.080, 246.940,
    261.620, 277.180, 293.660, 311.130, 329.630, 349.230, 369.990, 392.000, 415.300, 440.000, 466.160, 493.880,
    523.250, 554.370, 587.330, 622.250, 659.260, 698.460, 739.990, 783.990, 830.610, 880.000, 932.330, 987.770,
    1046.50, 1108.70, 1174.70, 1244.50, 1318.50, 1396.90, 1480.00, 1568.00, 1661.20, 1760.00, 1864.60, 1975.50,
    2093.00, 2217.50, 2349.30, 2489.00, 2637.00, 2793.80, 2959.90, 3136.00, 3322.40, 3520.00, 3729.30, 3951.10,
    4186.00, 4435.00, 4698.60, 4978.00, 5274.00, 5587.00, 5920.00, 6272.00, 6644.00, 7040.00, 7458.60, 7902.20,
};

namespace {

// CTerm's note shapes: how much of a note sounds.
struct Shape {
    const char* command;
    double sounding;
};
constexpr Shape kShapes[] = {{"ML", 1.0}, {"MN", 7.0 / 8.0}, {"MS", 3.0 / 4.0}};

const Shape& NearestShape(const Tone& tone) {
    double part = tone.duration / tone.Whole();
    const Shape* best = &kShapes[0];
    for (const Shape& shape : kShapes)
        if (std::fabs(shape.sounding - part) < std::fabs(best->sounding - part)) best = &shape;
    return *best;
}
constexpr double kLongestPause = 11.25;  // T32, a dotted whole
constexpr double kFinestPause = 0.01;

// A length as CTerm writes it: whole milliseconds of 240000 (360000 when
// dotted) / tempo / length, each division cut to a whole number.
struct Length {
    int tempo = 120;
    int length = 4;
    bool dotted = false;
    int ms = 500;
};

int CtermMs(int tempo, int length, bool dotted) { return (dotted ? 360000 : 240000) / tempo / length; }

// The tempo and length CTerm makes nearest to `seconds`; of equal ones,
// the one at the tempo nearest `tempo`, so a tune changes tempo seldom.
Length Nearest(double seconds, int tempo) {
    double wanted = seconds * 1000;
    Length best;
    double bestError = 1e18;
    // CTerm counts whole milliseconds: within one of a few hundred is near
    // enough (the next note makes up for it), and keeps the tempo.
    for (int step = 0; step <= 2 * 255 && bestError > std::max(0.5, wanted * 0.003); ++step) {
        int t = tempo + (step % 2 ? (step + 1) / 2 : -(step / 2));
        if (t < 32 || t > 255) continue;
        for (int dotted = 0; dotted < 2; ++dotted) {
            double exact = (dotted ? 360000.0 : 240000.0) / t / wanted;
            for (double guess : {std::floor(exact), std::floor(exact) + 1}) {
                int length = static_cast<int>(std::clamp(guess, 1.0, 64.0));
                int ms = CtermMs(t, length, dotted);
                double error = std::fabs(ms - wanted);
                if (error < bestError) {
                    bestError = error;
                    best = Length{t, length, dotted != 0, ms};
                }
            }
        }
    }
    return best;
}

// CTerm sounds N0-N71 only and rests on a higher number: a note of the
// game's top octave goes out an octave lower, the nearest it plays.
constexpr int kHighestCtermNote = 71;

int NearestNote(double frequency) {
    int best = 0;
    for (int i = 1; i < 84; ++i)
        if (std::fabs(std::log(kCtermNotes[i] / frequency)) < std::fabs(std::log(kCtermNotes[best] / frequency)))
            best = i;
    while (best > kHighestCtermNote) best -= 12;
    return best;
}

// Notes are written by number (N33 is CTerm's 440 Hz): CTerm's letter
// notes count from another base than its numbers, and a number names the
// table entry meant whatever the octave. A note's length is the L before
// it, since the digits after N are its number.
class Writer {
public:
    explicit Writer(CtermSettings& settings) : has_(settings) {
        if (!has_.background) out_ += "MB";
        has_.background = true;
    }
    int tempo() const { return has_.tempo < 0 ? 120 : has_.tempo; }
    void Note(int number, Length length, const Shape& shape) {
        if (shape.command != has_.shape) {
            out_ += shape.command;
            has_.shape = shape.command;
        }
        Settings(length);
        out_ += "N" + std::to_string(number);
        if (length.dotted) out_ += ".";
    }
    // Returns the pause CTerm will make of it.
    double Pause(double seconds) {
        double made = 0;
        // Finer than CTerm can pause is left out: the next note takes it up.
        while (seconds - made > kFinestPause) {
            Length length = Nearest(std::min(seconds - made, kLongestPause), tempo());
            Settings(length);
            out_ += "P";
            if (length.dotted) out_ += ".";
            made += length.ms / 1000.0;
        }
        return made;
    }
    std::string& text() { return out_; }

private:
    void Settings(Length length) {
        if (length.tempo != has_.tempo) {
            out_ += "T" + std::to_string(length.tempo);
            has_.tempo = length.tempo;
        }
        if (length.length != has_.length) {
            out_ += "L" + std::to_string(length.length);
            has_.length = length.length;
        }
    }

    // CTerm keeps its settings from one string to the next (a reset of the
    // terminal alone sets them back), so only a change is written.
    std::string out_;
    CtermSettings& has_;
};

}  // namespace

std::string CtermMusic(std::span<const Tone> tones, double from, CtermSettings* settings) {
    CtermSettings fresh;
    Writer out(settings ? *settings : fresh);
    double at = from;
    // `at` follows the caller's terminal: each note is made to end where
    // the game's does, so CTerm's rounding never adds up along a tune.
    for (const Tone& tone : tones) {
        at += out.Pause(tone.start - at);
        Length length = Nearest(tone.start + tone.Whole() - at, out.tempo());
        out.Note(NearestNote(tone.frequency), length, NearestShape(tone));
        at += length.ms / 1000.0;
    }
    return out.text();
}

void AnsiMusic::Flush(double now) {
    if (pending_.empty()) return;
    std::stable_sort(pending_.begin(), pending_.end(), [](const Tone& a, const Tone& b) { return a.start < b.start; });
    // A string that arrives while the caller's terminal still plays is
    // queued behind what it plays; otherwise it begins on arrival.
    double from = std::max(now, playedTo_);
    // Ended by 0x0E alone: CTerm draws a 0x0F after it as a glyph.
    std::string music = "\x1b[|" + CtermMusic(pending_, from, &settings_) + "\x0e";
    const Tone& last = pending_.back();
    playedTo_ = std::max(from, last.start + last.Whole());
    pending_.clear();
    send_(music);
}

}  // namespace zyran
