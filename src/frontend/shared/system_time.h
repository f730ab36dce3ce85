// The system's clocks, for the front ends that run on a real clock: the
// local date and time of day, and seconds that only ever go forward.
#pragma once

#include "console/devices.h"

namespace zyran {

LocalTime SystemWallTime();
// Seconds since some fixed moment, never set back.
double MonotonicSeconds();
// `t` moved on by `seconds`, over midnight and the month's end, for a
// clock that runs on from a date (a virtual one).
LocalTime LaterBy(LocalTime t, double seconds);

}  // namespace zyran
