// Our own blink, the same in every front end: blinking text shows for half
// a second and hides for half a second, on the front end's clock.
#pragma once

#include <cmath>

namespace zyran {

inline constexpr double kBlinkHalfPeriod = 0.5;

// Whether blinking text is shown at `now`.
inline bool BlinkShownAt(double now) { return std::fmod(now, 2 * kBlinkHalfPeriod) < kBlinkHalfPeriod; }

// The next moment after `now` at which blinking text changes.
inline double NextBlinkChange(double now) { return (std::floor(now / kBlinkHalfPeriod) + 1) * kBlinkHalfPeriod; }

}  // namespace zyran
