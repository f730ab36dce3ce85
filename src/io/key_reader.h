// The one wait for a key, for every front end that reads a byte stream (as
// Angband's Term_inkey is for its ports): a front end gives the bytes that
// arrive before a deadline, and the reader owns the rest: the decoder and
// its queue of keys (bounded against a flood), the gap within which a
// sequence's bytes come, Ctrl-C, and the discard.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "console/devices.h"
#include "io/key_decoder.h"

namespace zyran {

// Where a front end's bytes come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    enum class Got {
        Bytes,      // bytes came (appended to `bytes`)
        Nothing,    // the deadline passed
        Interrupted,  // the front end has something to show first (a resize)
        Blind,      // what was typed cannot be seen to act on: drop it
    };
    // Waits, sleeping, until bytes come or the clock reaches `deadline`
    // (kForever: no limit), and appends them to `bytes`. May end the run by
    // throwing. Whatever it appends is typed, whatever it returns.
    virtual Got ReadBefore(double deadline, std::string& bytes) = 0;
};

class KeyReader : public KeySource {
public:
    // `sequenceGap`: how long the rest of a sequence may take to come (a
    // slow line splits them).
    KeyReader(ByteSource& source, Clock& clock, bool utf8, bool scanCodes = false,
              double sequenceGap = KeyQueue::kSequenceGap)
        : source_(source), clock_(clock), keys_(utf8, scanCodes), gap_(sequenceGap) {}

    // Throws RunBrokenOff for Ctrl-C, at once, whatever was typed before
    // it; WaitInput does not queue it either.
    std::optional<Key> WaitKey(double deadline) override;
    void WaitInput(double deadline) override { WaitFor(deadline, nullptr); }
    // Sleeps as WaitInput does, but returns as soon as `done` holds after
    // what arrived is read; a Ctrl-C waits in the queue for the next key
    // wait.
    void WaitFor(double deadline, const std::function<bool()>& done);
    // The terminal's answers to queries (io/key_decoder.h) go to `handler`.
    void OnAnswer(KeyDecoder::AnswerHandler handler) { keys_.OnAnswer(std::move(handler)); }
    void DiscardPending() override { keys_.Discard(); }


private:
    // What arrives before the deadline, or before a pending sequence's gap
    // runs out, fed to the queue.
    ByteSource::Got Read(double now, double deadline);

    ByteSource& source_;
    Clock& clock_;
    KeyQueue keys_;
    double gap_;
};

}  // namespace zyran
