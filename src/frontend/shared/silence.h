// A speaker that stays silent: for --mute, where no sound device may be
// opened at all.
#pragma once

#include "console/devices.h"

namespace zyran {

class Silence : public SoundSink {
public:
    void Play(const Tone&) override {}
};

}  // namespace zyran
