// The system's clocks, for the front ends that run on a real clock: the
// local date and time of day, and seconds that only ever go forward.
#pragma once

#include "console/devices.h"

namespace zyran {

LocalTime SystemWallTime();
// Seconds since some fixed moment, never set back.
double MonotonicSeconds();

}  // namespace zyran
