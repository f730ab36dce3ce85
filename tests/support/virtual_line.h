// A byte stream on a virtual clock, for the key reader and what sits on
// it: bytes arrive at the moments a test names, and a wait for them lets
// the clock run to the next arrival or the deadline, at once.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "io/key_reader.h"

namespace zyran::testing {

class VirtualLine : public ByteSource, public Clock {
public:
    void Arrive(double at, std::string bytes) { arrivals_[at] += bytes; }
    // At `at` the screen cannot be seen (too small) as `bytes` are typed.
    void BlindWith(double at, std::string bytes) {
        blind_ = at;
        blindBytes_ = std::move(bytes);
    }

    double Now() override { return now_; }
    LocalTime WallTime() override { return {}; }
    Got ReadBefore(double deadline, std::string& bytes) override {
        ++reads;
        auto next = arrivals_.begin();
        double until = next == arrivals_.end() ? deadline : std::min(deadline, std::max(now_, next->first));
        if (blind_ && *blind_ <= until) {
            now_ = std::max(now_, *blind_);
            blind_.reset();
            bytes += blindBytes_;
            return Got::Blind;
        }
        if (until >= kForever) throw std::logic_error("a wait for ever on a virtual line");
        now_ = std::max(now_, until);
        if (next == arrivals_.end() || next->first > now_) return Got::Nothing;
        bytes += next->second;
        arrivals_.erase(next);
        return Got::Bytes;
    }
    int reads = 0;

private:
    std::map<double, std::string> arrivals_;
    std::optional<double> blind_;
    std::string blindBytes_;
    double now_ = 0;
};

}  // namespace zyran::testing
