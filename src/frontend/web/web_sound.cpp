#include "frontend/web/web_sound.h"

#include <emscripten.h>

#include <algorithm>

namespace zyran {
namespace {

// Time for the last notes to reach the speaker before the context sleeps.
constexpr double kDrainSeconds = 0.25;

EM_JS(void, zyran_tone, (double start, double duration, double frequency), {
    Module.zyranTone(start, duration, frequency);
});

EM_JS(void, zyran_audio_rest, (), {
    Module.zyranAudioRest();
});

}  // namespace

void WebSound::Play(const Tone& tone) {
    zyran_tone(tone.start, tone.duration, tone.frequency);
    lastToneEnd_ = std::max(lastToneEnd_, tone.start + tone.duration);
    playing_ = true;
}

double WebSound::Rest(double now) {
    if (!playing_) return kForever;
    double quietAt = lastToneEnd_ + kDrainSeconds;
    if (now < quietAt) return quietAt;
    zyran_audio_rest();
    playing_ = false;
    return kForever;
}

}  // namespace zyran
