// The PC speaker's voice: square waves, one tone at a time, rendered into
// 16-bit samples. Free of any sound library so it can be tested alone.
#pragma once

#include <cstdint>
#include <deque>

namespace zyran {

struct SampleTone {
    int64_t start = 0;   // first sample
    int64_t length = 0;  // samples
    double frequency = 0;
};

class SquareSynth {
public:
    static constexpr int16_t kAmplitude = 6000;

    explicit SquareSynth(int sampleRate) : rate_(sampleRate) {}

    // The next sample Render() produces.
    int64_t position() const { return position_; }
    // True when no tone is waiting or sounding.
    bool Idle() const { return tones_.empty(); }

    // Adds a tone. Like the speaker, a tone that starts while another
    // sounds takes over from it.
    void Add(const SampleTone& tone);
    void Render(int16_t* out, int count);

private:
    int rate_;
    int64_t position_ = 0;
    std::deque<SampleTone> tones_;  // by start
};

}  // namespace zyran
