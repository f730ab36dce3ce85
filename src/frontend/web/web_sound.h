// The web front end's speaker: each tone a square-wave oscillator of the
// page's AudioContext, started and stopped at its time. The context is
// suspended once the music has played out, as the terminal closes its device.
#pragma once

#include "console/devices.h"

namespace zyran {

class WebSound : public SoundSink {
public:
    void Play(const Tone& tone) override;
    double Rest(double now) override;

private:
    double lastToneEnd_ = 0;
    bool playing_ = false;
};

}  // namespace zyran
