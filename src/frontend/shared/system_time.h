// The local date and time of day from the system clock, for the front ends
// that run on a real clock.
#pragma once

#include "console/devices.h"

namespace zyran {

LocalTime SystemWallTime();

}  // namespace zyran
