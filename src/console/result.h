// The result of an operation that may fail in a way the game expects and
// tells the player about (a missing file, a full disk). Failures that stop
// the program are exceptions; these are values the caller must look at.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace zyran {

struct Failure {
    enum class Kind : unsigned char {
        Missing,  // there is no such file
        Held,     // another running game holds it (`holder` is its process)
        Other,
    };
    Kind kind = Kind::Other;
    // What went wrong, as the report says it ("cannot be saved: writing:
    // No space left on device").
    std::string report;
    // The system's own reason alone ("Permission denied"), where there is one.
    std::string reason;
    long holder = 0;
};

// A failure that says `report`, of `kind`, with the system's own `reason`
// where there is one.
inline Failure Failed(std::string report, Failure::Kind kind = Failure::Kind::Other, std::string reason = {}) {
    Failure failure;
    failure.kind = kind;
    failure.report = std::move(report);
    failure.reason = std::move(reason);
    return failure;
}

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    bool missing() const { return !ok() && failure_.kind == Failure::Kind::Missing; }

    T& value() {
        assert(ok());
        return *value_;
    }
    const T& value() const {
        assert(ok());
        return *value_;
    }
    const Failure& failure() const {
        assert(!ok());
        return failure_;
    }

private:
    std::optional<T> value_;
    Failure failure_;
};

struct Done {};
using Status = Result<Done>;

inline Status Ok() { return Done{}; }

}  // namespace zyran
