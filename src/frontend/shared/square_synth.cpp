/*
 * Keeps tones ordered by start and renders them into samples, dropping replaced and finished ones
 * from the front as the position advances.
 */
#include "frontend/shared/square_synth.h"

#include <algorithm>
#include <cmath>

namespace zyran {

void SquareSynth::Add(const SampleTone& tone) {
    if (tone.length <= 0 || tone.frequency <= 0) return;
    // Equal starts keep the order of adding, so the tone added last is the one heard.
    auto at = std::upper_bound(tones_.begin(), tones_.end(), tone.start,
                               [](int64_t start, const SampleTone& t) { return start < t.start; });
    tones_.insert(at, tone);
}

void SquareSynth::Render(int16_t* out, int count) {
    for (int i = 0; i < count; ++i, ++position_) {
        // A later tone that has begun replaces the earlier ones.
        while (tones_.size() > 1 && tones_[1].start <= position_) tones_.pop_front();
        while (!tones_.empty() && tones_.front().start + tones_.front().length <= position_) tones_.pop_front();
        if (tones_.empty() || tones_.front().start > position_) {
            out[i] = 0;
            continue;
        }
        const SampleTone& tone = tones_.front();
        // At 44100 samples a second, 441 Hz gives 100 samples a cycle: 50 high, then 50 low.
        double cycles = static_cast<double>(position_ - tone.start) * tone.frequency / rate_;
        out[i] = (cycles - std::floor(cycles)) < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
    }
}

}  // namespace zyran
