// The terminal's speaker: SDL2 audio playing the square-wave synthesis.
// Without SDL2 or a real sound device the game plays silently. SDL2 is
// loaded and the device opened on a thread of its own at launch (finding
// the sound system takes SDL a tenth of a second on some machines), which
// the first tone waits for.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "console/devices.h"
#include "frontend/shared/square_synth.h"

namespace zyran {

class SdlSound : public SoundSink {
public:
    explicit SdlSound(Clock& clock);
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    void Play(const Tone& tone) override;
    double Rest(double now) override;

    // No sound device could be had (known once the first tone was asked
    // for, or at the end): the game played silently.
    bool Silent();

private:
    void OpenAtLaunch();
    // Waits for the launch thread, once.
    void JoinOpener();
    bool Open();
    void Close();
    static void Callback(void* self, uint8_t* stream, int bytes);

    Clock& clock_;
    SquareSynth synth_;
    uint32_t device_ = 0;
    // Clock time `anchorTime_` is sample `anchorSample_`; set anew whenever
    // the speaker falls silent, so the two clocks never drift apart for long.
    double anchorTime_ = 0;
    int64_t anchorSample_ = 0;
    double lastToneEnd_ = 0;
    const struct SdlLibrary* sdl_ = nullptr;
    bool inited_ = false;
    // A real sound device could be had.
    bool usable_ = false;
    double openedAt_ = 0;
    std::atomic<bool> launched_{false};
    std::thread opener_;
};

}  // namespace zyran
