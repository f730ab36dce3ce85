/*
 * Both waits check the queue, then the clock, then do one timed read that feeds the queue. A read
 * that brings nothing may only mean the sequence gap ran out, so the loops flush and go round
 * again until the deadline. Interrupted and Blind end a wait early.
 */
#include "io/key_reader.h"

#include <algorithm>

namespace zyran {

// With a sequence pending at 10.00, a gap of 0.05 and a deadline of 12, this waits until 10.05.
ByteSource::Got KeyReader::Read(double now, double deadline) {
    // The rest of a sequence comes at once or not at all.
    double until = keys_.Pending() ? std::min(deadline, now + gap_) : deadline;
    std::string bytes;
    ByteSource::Got got = source_.ReadBefore(until, bytes);
    for (char c : bytes) keys_.Feed(static_cast<uint8_t>(c));
    return got;
}

void KeyReader::WaitFor(double deadline, const std::function<bool()>& done) {
    for (;;) {
        if (done) {
            if (done()) return;
        } else if (keys_.HasBreak()) {
            throw RunBrokenOff();
        }
        double now = clock_.Now();
        if (now >= deadline) return;
        switch (Read(now, deadline)) {
            case ByteSource::Got::Bytes: break;
            case ByteSource::Got::Nothing: keys_.Flush(); break;
            case ByteSource::Got::Interrupted: return;
            case ByteSource::Got::Blind: keys_.Discard(); return;
        }
    }
}

std::optional<Key> KeyReader::WaitKey(double deadline) {
    for (;;) {
        if (keys_.HasBreak()) throw RunBrokenOff();
        if (auto key = keys_.Next()) {
            if (key->kind == Key::Kind::Break) throw RunBrokenOff();
            return key;
        }
        double now = clock_.Now();
        // Past the deadline a half sequence is still read on, so that it can end as a key.
        if (now >= deadline && !keys_.Pending()) return std::nullopt;
        switch (Read(now, deadline)) {
            case ByteSource::Got::Bytes: break;
            case ByteSource::Got::Nothing:
                keys_.Flush();
                if (keys_.Empty() && clock_.Now() >= deadline) return std::nullopt;
                break;
            case ByteSource::Got::Interrupted: return std::nullopt;
            case ByteSource::Got::Blind: keys_.Discard(); return std::nullopt;
        }
    }
}

}  // namespace zyran
