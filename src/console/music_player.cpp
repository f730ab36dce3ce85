/*
 * Turns music strings into notes and pauses, and lays such items out in time. ParseInto takes one
 * command letter at a time from a Scanner; notes and pauses become items, while settings stay in
 * the parser for later notes and strings. NoteQueue does not depend on the parser: Append starts
 * each item where the one before ends, and the fill level and refill moment are worked out from
 * the stored times.
 */
#include "console/music_player.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zyran {
namespace {

// Stops a fragment that plays itself: an X met at this depth is read past but not played.
constexpr int kMaxFragmentDepth = 8;
constexpr int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G

struct Scanner {
    std::string_view text;
    size_t pos = 0;

    void SkipBlanks() {
        while (pos < text.size() && text[pos] == ' ') ++pos;
    }
    bool AtEnd() {
        SkipBlanks();
        return pos >= text.size();
    }
    // Does not check for the end, so AtEnd must have returned false just before.
    char Next() { return static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos++]))); }
    char PeekUpper() {
        SkipBlanks();
        return pos < text.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos]))) : '\0';
    }
    std::optional<int> Number() {
        SkipBlanks();
        if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) return std::nullopt;
        long value = 0;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            // The cap keeps a long run of digits from overflowing, and 100000 is still outside
            // every range the commands accept.
            value = std::min(value * 10 + (text[pos] - '0'), 100000L);
            ++pos;
        }
        return static_cast<int>(value);
    }
    int Dots() {
        int dots = 0;
        while (PeekUpper() == '.') {
            ++pos;
            ++dots;
        }
        return dots;
    }
};

}  // namespace

// Octave 2, semitone 9 gives 4186.009 * 2^(-4 + 0.75), about 440 Hz. Semitones -1 and 12, from a
// flat C or a sharp B, fall correctly into the neighbouring octave.
double NoteFrequency(int octave, int semitone) {
    return 4186.009 * std::pow(2.0, (octave - 6) + semitone / 12.0);
}

std::vector<MusicItem> MusicParser::Parse(std::string_view text, const FragmentLookup& fragments) {
    std::vector<MusicItem> items;
    ParseInto(text, fragments, 0, items);
    return items;
}

MusicItem MusicParser::Make(double frequency, int denominator, int dots) const {
    // A quarter note at tempo 120 lasts 1 * 0.5 = 0.5 seconds, or 0.75 with one dot; at the 7/8
    // articulation the undotted one sounds for 0.4375.
    double length = (4.0 / denominator) * (60.0 / tempo_) * std::pow(1.5, dots);
    if (frequency == 0) return MusicItem{0, length, 0};
    return MusicItem{frequency, length, length * articulation_};
}

void MusicParser::ParseInto(std::string_view text, const FragmentLookup& fragments, int depth,
                            std::vector<MusicItem>& out) {
    Scanner in{text};
    while (!in.AtEnd()) {
        char c = in.Next();
        if (c >= 'A' && c <= 'G') {
            int semitone = kSemitones[c - 'A'];
            char accidental = in.PeekUpper();
            if (accidental == '+' || accidental == '#') {
                ++semitone;
                ++in.pos;
            } else if (accidental == '-') {
                --semitone;
                ++in.pos;
            }
            int denominator = length_;
            // A length outside 1 to 64 is read past, and the note takes the current L length.
            if (auto n = in.Number(); n && *n >= 1 && *n <= 64) denominator = *n;
            out.push_back(Make(NoteFrequency(octave_, semitone), denominator, in.Dots()));
        } else if (c == 'N') {
            auto n = in.Number();
            int dots = in.Dots();
            // Numbers count semitones from 1, the C of octave 0: N34 gives 33, so octave 2 and
            // semitone 9, the 440 Hz A. Zero is a pause.
            if (!n || *n > 84) continue;
            if (*n == 0)
                out.push_back(Make(0, length_, dots));
            else
                out.push_back(Make(NoteFrequency((*n - 1) / 12, (*n - 1) % 12), length_, dots));
        } else if (c == 'P') {
            int denominator = length_;
            if (auto n = in.Number(); n && *n >= 1 && *n <= 64) denominator = *n;
            out.push_back(Make(0, denominator, in.Dots()));
        } else if (c == 'O') {
            if (auto n = in.Number(); n && *n <= 6) octave_ = *n;
        } else if (c == 'T') {
            if (auto n = in.Number(); n && *n >= 32 && *n <= 255) tempo_ = *n;
        } else if (c == 'L') {
            if (auto n = in.Number(); n && *n >= 1 && *n <= 64) length_ = *n;
        } else if (c == '<') {
            octave_ = std::max(octave_ - 1, 0);
        } else if (c == '>') {
            octave_ = std::min(octave_ + 1, 6);
        } else if (c == 'M') {
            switch (in.PeekUpper()) {
                case 'B': background_ = true; break;
                case 'F': background_ = false; break;
                case 'N': articulation_ = 7.0 / 8.0; break;
                case 'L': articulation_ = 1.0; break;
                case 'S': articulation_ = 3.0 / 4.0; break;
                // The letter after M is not consumed here, so it is read as a command of its own:
                // MC plays a C.
                default: continue;
            }
            ++in.pos;
        } else if (c == 'X') {
            size_t semicolon = text.find(';', in.pos);
            // Without its semicolon an X ends the reading of this text; items already read are
            // kept.
            if (semicolon == std::string_view::npos) break;
            std::string_view name = text.substr(in.pos, semicolon - in.pos);
            while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
            in.pos = semicolon + 1;
            if (!fragments || depth >= kMaxFragmentDepth) continue;
            // The fragment shares this parser's settings, so an octave or tempo it sets stays in
            // force after it.
            if (auto fragment = fragments(name)) ParseInto(*fragment, fragments, depth + 1, out);
        }
        // Anything else is not part of the game's notation and is skipped.
    }
}

double NoteQueue::RoomAt(int entries, double now) const {
    // With 37 entries queued and 2 more wanted the excess is 1, so the first entry to leave makes
    // enough room.
    int excess = EntriesAt(now) + entries - kCapacity;
    if (excess <= 0) return now;
    std::vector<double> leaving;
    for (const Entry& e : items_) {
        // A waiting note holds two entries, one leaving as it starts and one as its tone ends; a
        // pause holds only the first.
        if (e.start > now) leaving.push_back(e.start);
        if (e.note && e.toneEnd > now) leaving.push_back(e.toneEnd);
    }
    std::sort(leaving.begin(), leaving.end());
    return leaving[std::min<size_t>(excess, leaving.size()) - 1];
}

double NoteQueue::Append(const MusicItem& item, double now) {
    // After a silence the item starts now; otherwise it follows the last one without a gap.
    double start = std::max(now, end_);
    end_ = start + item.length;
    items_.push_back(Entry{nextSeq_++, now, start, start + item.sound, item.frequency != 0});
    // Keep what is still queued, and enough of the past to find the refill's
    // crossing (the threshold is at most 32).
    while (items_.size() > 40 && items_.front().toneEnd <= now && items_.front().start <= now)
        items_.pop_front();
    return start;
}

int NoteQueue::EntriesAt(double t) const {
    int count = 0;
    // The comparisons are strict, so an entry that leaves exactly at t no longer counts. This
    // agrees with RoomAt, which returns such leaving times.
    for (const Entry& e : items_) count += (e.start > t) + (e.note && e.toneEnd > t);
    return count;
}

const NoteQueue::Entry* NoteQueue::Crossing() const {
    if (!refillOn_ || threshold_ < 1 || static_cast<int>(items_.size()) < threshold_) return nullptr;
    // With threshold 2 and five items this is the fourth: as it starts, only one is left waiting.
    const Entry& crossing = items_[items_.size() - threshold_];
    // The notes behind it must all have been queued before it started to
    // sound: only then did the count really fall from threshold.
    if (items_.back().appended >= crossing.start) return nullptr;
    // Sequence numbers rise with each Append, so this reports a crossing once, and not if it came
    // before the refill was enabled.
    if (crossing.start < enabledAt_ || crossing.seq <= takenSeq_) return nullptr;
    return &crossing;
}

std::optional<double> NoteQueue::RefillDue() const {
    // This moment may still lie ahead; comparing it with the clock is left to the caller.
    if (const Entry* crossing = Crossing()) return crossing->start;
    return std::nullopt;
}

void NoteQueue::RefillTaken() {
    // Looks up the crossing afresh, so call it before appending more items, or a later note may be
    // marked instead.
    if (const Entry* crossing = Crossing()) takenSeq_ = crossing->seq;
}

}  // namespace zyran
