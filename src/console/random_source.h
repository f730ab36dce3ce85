// The game's random generator: a small, fast generator of fractions,
// reseeded with the time of day at start-up.
#pragma once

#include <cstdint>

#include "console/devices.h"

namespace zyran {

class SeededRandom : public RandomSource {
public:
    void Seed(double seed) override;
    double Fraction() override;

private:
    uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

}  // namespace zyran
