/*
 * Plays tones through an SDL audio device by turning clock times into sample positions. Play adds
 * tones to synth_ under the device lock, because SDL runs Callback on its own thread to render
 * from the same synth_. Without a device, Play does nothing.
 */
#include "console/sdl_sound.h"

#include <SDL.h>

#include <cmath>

namespace zyran {
namespace {

constexpr int kRate = 44100;
constexpr int kBufferSamples = 512;

}  // namespace

SdlSound::SdlSound(Clock& clock) : clock_(clock), synth_(kRate) {
    // The game handles its own signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferSamples;
    want.callback = &SdlSound::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
        // No usable device: the dummy driver keeps the same path running.
        SDL_AudioQuit();
        if (SDL_AudioInit("dummy") == 0) device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    }
    if (device_ == 0) return;
    if (const char* name = SDL_GetCurrentAudioDriver()) driver_ = name;
    anchorTime_ = clock_.Now();
    SDL_PauseAudioDevice(device_, 0);
}

SdlSound::~SdlSound() {
    // Closing the device ends the callbacks before synth_ is destroyed.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::Play(const Tone& tone) {
    if (device_ == 0) return;
    double now = clock_.Now();
    SDL_LockAudioDevice(device_);
    // With nothing left to play, a new tune is anchored one buffer ahead of the synth: 512 samples
    // at 44100 a second, about 12 ms.
    if (synth_.Idle()) {
        anchorTime_ = now;
        anchorSample_ = synth_.position() + kBufferSamples;
    }
    // A tone due half a second after anchorTime_ starts 22050 samples after anchorSample_.
    auto start = anchorSample_ + static_cast<int64_t>(std::llround((tone.start - anchorTime_) * kRate));
    // A tone handed over late starts at once, and so does the rest of its tune.
    if (start < synth_.position()) {
        anchorSample_ += synth_.position() - start;
        start = synth_.position();
    }
    synth_.Add(SampleTone{start, static_cast<int64_t>(std::llround(tone.duration * kRate)), tone.frequency});
    SDL_UnlockAudioDevice(device_);
}

void SdlSound::Callback(void* self, uint8_t* stream, int bytes) {
    auto* sound = static_cast<SdlSound*>(self);
    sound->synth_.Render(reinterpret_cast<int16_t*>(stream), bytes / 2);
}

}  // namespace zyran
