// The PC's sixteen colours as its VGA showed them: the one palette every
// front end draws with.
#pragma once

namespace zyran {

struct Rgb {
    int r, g, b;
};

// The PC's colour 0-15.
Rgb PcRgb(int pcColor);

}  // namespace zyran
