// The music string player: strings of the PC music macro language become
// notes on a timeline. The PC's 38-entry note queue is kept as that
// timeline, so how full the queue is at any moment follows from the clock.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyran {

// A note or a pause, as parsed: `frequency` 0 is a pause.
struct MusicItem {
    double frequency = 0;
    double length = 0;  // seconds, tone and silent tail together
    double sound = 0;   // seconds the tone sounds
    bool operator==(const MusicItem&) const = default;
};

// Names the text that an X command plays; nothing when the name is unknown.
using FragmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// Reads music strings. Settings carry over from one string to the next.
class MusicParser {
public:
    // The notes and pauses of `text`. An X command is written "X" followed
    // by a fragment name and ";"; the fragment is read in its place.
    std::vector<MusicItem> Parse(std::string_view text, const FragmentLookup& fragments = nullptr);

    bool Background() const { return background_; }

private:
    void ParseInto(std::string_view text, const FragmentLookup& fragments, int depth,
                   std::vector<MusicItem>& out);
    MusicItem Make(double frequency, int denominator, int dots) const;

    int octave_ = 4;
    int tempo_ = 120;
    int length_ = 4;
    bool background_ = false;
    double articulation_ = 7.0 / 8.0;
};

// Frequency of a semitone (0 = C) in an octave (0-6); C of octave 6 is 4186 Hz.
double NoteFrequency(int octave, int semitone);

// The queue as a timeline of scheduled items.
class NoteQueue {
public:
    static constexpr int kCapacity = 38;

    // The earliest moment from `now` on at which `entries` more entries fit.
    double RoomAt(int entries, double now) const;
    // Queues an item behind the others; returns its start time.
    double Append(const MusicItem& item, double now);
    // When the last queued item ends (or earlier: the queue is then empty).
    double End() const { return end_; }
    int EntriesAt(double t) const;

    // The refill: due when, as a note leaves the queue to sound, the notes
    // still queued fall from `threshold` to threshold - 1. Crossings while
    // it is off are not remembered.
    void SetRefillThreshold(int threshold) { threshold_ = threshold; }
    void EnableRefill(double now) {
        refillOn_ = true;
        enabledAt_ = now;
    }
    void DisableRefill() { refillOn_ = false; }
    bool RefillOn() const { return refillOn_; }
    std::optional<double> RefillDue() const;
    void RefillTaken();

private:
    struct Entry {
        long seq;
        double appended;
        double start;
        double toneEnd;  // the silent tail's entry leaves here
        bool note;
    };
    const Entry* Crossing() const;

    std::deque<Entry> items_;
    long nextSeq_ = 0;
    double end_ = 0;
    int threshold_ = 2;
    bool refillOn_ = false;
    double enabledAt_ = 0;
    long takenSeq_ = -1;
};

}  // namespace zyran
