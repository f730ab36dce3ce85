#include "frontend/shared/sdl_sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frontend/shared/sdl_library.h"

namespace zyran {
namespace {

constexpr int kRate = 44100;
constexpr int kBufferSamples = 512;
// Time for the last buffers to reach the speaker before the device closes.
constexpr double kDrainSeconds = 0.25;
// A device that has played nothing yet is kept this long for the first tune.
constexpr double kUnusedSeconds = 10;

}  // namespace

SdlSound::SdlSound(Clock& clock) : clock_(clock), synth_(kRate) {
    opener_ = std::thread([this] { OpenAtLaunch(); });
}

// SDL2 is loaded here, off the first screen's way. The device stays open
// for the first tune. Without a real device (none opens, or SDL has only
// its dummy driver, whose thread wakes 90 times a second to play nothing)
// the game plays silently, with no thread at all.
void SdlSound::OpenAtLaunch() {
    sdl_ = LoadSdl();
    if (sdl_) {
        // The game handles its own signals.
        sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (sdl_->InitSubSystem(SDL_INIT_AUDIO) == 0) {
            inited_ = true;
            const char* driver = sdl_->GetCurrentAudioDriver();
            usable_ = driver && std::strcmp(driver, "dummy") != 0 && Open();
            // A driver keeps threads of its own (ALSA's watches for devices).
            if (!usable_) {
                sdl_->QuitSubSystem(SDL_INIT_AUDIO);
                inited_ = false;
            }
        }
    }
    launched_ = true;
}

void SdlSound::JoinOpener() {
    if (!opener_.joinable()) return;
    opener_.join();
    openedAt_ = clock_.Now();
}

bool SdlSound::Silent() {
    JoinOpener();
    return !usable_;
}

SdlSound::~SdlSound() {
    JoinOpener();
    Close();
    if (inited_) sdl_->QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSound::Open() {
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferSamples;
    want.callback = &SdlSound::Callback;
    want.userdata = this;
    device_ = sdl_->OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) return false;
    sdl_->PauseAudioDevice(device_, 0);
    return true;
}

void SdlSound::Close() {
    if (device_ != 0) sdl_->CloseAudioDevice(device_);
    device_ = 0;
}

void SdlSound::Play(const Tone& tone) {
    JoinOpener();
    if (!usable_) return;
    if (device_ == 0 && !Open()) return;
    double now = clock_.Now();
    sdl_->LockAudioDevice(device_);
    if (synth_.Idle()) {
        anchorTime_ = now;
        anchorSample_ = synth_.position() + kBufferSamples;
    }
    auto start = anchorSample_ + static_cast<int64_t>(std::llround((tone.start - anchorTime_) * kRate));
    // A tone handed over late starts at once, and so does the rest of its tune.
    if (start < synth_.position()) {
        anchorSample_ += synth_.position() - start;
        start = synth_.position();
    }
    synth_.Add(SampleTone{start, static_cast<int64_t>(std::llround(tone.duration * kRate)), tone.frequency});
    sdl_->UnlockAudioDevice(device_);
    lastToneEnd_ = std::max(lastToneEnd_, tone.start + tone.duration);
}

// A sound device wakes for every buffer even when it only plays silence,
// so it is closed once the music has played out and opened for the next.
double SdlSound::Rest(double now) {
    // Never waits for the launch thread: a wait for a key goes on meanwhile.
    if (opener_.joinable()) {
        if (!launched_) return now + kDrainSeconds;
        JoinOpener();
    }
    if (device_ == 0) return kForever;
    double quietAt = lastToneEnd_ == 0 ? openedAt_ + kUnusedSeconds : lastToneEnd_ + kDrainSeconds;
    if (now < quietAt) return quietAt;
    sdl_->LockAudioDevice(device_);
    bool idle = synth_.Idle();
    sdl_->UnlockAudioDevice(device_);
    if (!idle) return now + kDrainSeconds;
    Close();
    return kForever;
}

void SdlSound::Callback(void* self, uint8_t* stream, int bytes) {
    auto* sound = static_cast<SdlSound*>(self);
    sound->synth_.Render(reinterpret_cast<int16_t*>(stream), bytes / 2);
}

}  // namespace zyran
