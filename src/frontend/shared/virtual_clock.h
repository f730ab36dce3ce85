// Time that passes only as the one waiting says, for a script and for the
// tests: a wait returns at once with the clock moved on, and the date and
// time of day run on with it from where they were set.
#pragma once

#include <algorithm>

#include "console/devices.h"
#include "frontend/shared/system_time.h"

namespace zyran {

class VirtualClock : public Clock {
public:
    explicit VirtualClock(double now = 0, LocalTime wall = {}) : now_(now), wall_(wall), wallAt_(now) {}

    double Now() override { return now_; }
    LocalTime WallTime() override { return LaterBy(wall_, now_ - wallAt_); }
    // The clock moved on to `moment`; it never goes back.
    void RunTo(double moment) { now_ = std::max(now_, moment); }
    void RunFor(double seconds) { now_ += seconds; }
    // The date and time of day read `wall` now, and run on from there.
    void SetWallTime(LocalTime wall) {
        wall_ = wall;
        wallAt_ = now_;
    }

private:
    double now_;
    LocalTime wall_;
    double wallAt_;
};

}  // namespace zyran
