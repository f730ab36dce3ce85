// A byte stream on a virtual clock, for the key reader and what sits on
// it: bytes arrive at the moments a test names, and a wait for them lets
// the clock run to the next arrival or the deadline, at once.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "frontend/shared/virtual_clock.h"
#include "io/key_reader.h"

namespace zyran::testing {

class VirtualLine : public ByteSource, public Clock {
public:
    // On a clock of its own, or on one shared with the headless game.
    VirtualLine() : clock_(own_) {}
    explicit VirtualLine(VirtualClock& clock) : clock_(clock) {}

    void Arrive(double at, std::string bytes) { arrivals_[at] += bytes; }
    // At `at` the screen cannot be seen (too small) as `bytes` are typed.
    void BlindWith(double at, std::string bytes) {
        blind_ = at;
        blindBytes_ = std::move(bytes);
    }

    double Now() override { return clock_.Now(); }
    LocalTime WallTime() override { return clock_.WallTime(); }
    Got ReadBefore(double deadline, std::string& bytes) override {
        ++reads;
        auto next = arrivals_.begin();
        double until = next == arrivals_.end() ? deadline : std::min(deadline, std::max(Now(), next->first));
        if (blind_ && *blind_ <= until) {
            clock_.RunTo(*blind_);
            blind_.reset();
            bytes += blindBytes_;
            return Got::Blind;
        }
        if (until >= kForever) throw std::logic_error("a wait for ever on a virtual line");
        clock_.RunTo(until);
        if (next == arrivals_.end() || next->first > Now()) return Got::Nothing;
        bytes += next->second;
        arrivals_.erase(next);
        return Got::Bytes;
    }
    int reads = 0;

private:
    std::map<double, std::string> arrivals_;
    std::optional<double> blind_;
    std::string blindBytes_;
    VirtualClock own_;
    VirtualClock& clock_;
};

}  // namespace zyran::testing
