/*
 * Turns a double's bits into the generator's state, so equal seeds repeat the same fractions.
 */
#include "console/random_source.h"

#include <cstring>

namespace zyran {

void SeededRandom::Seed(double seed) {
    uint64_t bits = 0;
    std::memcpy(&bits, &seed, sizeof bits);
    state_ = bits ^ 0x9E3779B97F4A7C15ULL;
}

// splitmix64: every seed, even 0, gives a well-mixed sequence.
double SeededRandom::Fraction() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // Only 53 bits are kept: a double holds them exactly, so the result stays below 1.
    return static_cast<double>(z >> 11) / static_cast<double>(1ULL << 53);
}

}  // namespace zyran
