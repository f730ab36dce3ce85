// An outcome of a run, made up for the tests of how a front end tells it.
#pragma once

#include <string>

#include "console/outcome.h"

namespace zyran::testing {

inline Outcome OutcomeOf(Outcome::Kind kind, std::string report = "", CallerGone::Why why = CallerGone::Why::Dropped,
                         bool saved = false) {
    Outcome outcome;
    outcome.kind = kind;
    outcome.report = std::move(report);
    outcome.why = why;
    outcome.saved = saved;
    return outcome;
}

}  // namespace zyran::testing
