// Save files for tests.
#pragma once

#include <string>

#include "console/result.h"
#include "game/game_state.h"

namespace zyran::testing {

// A result's report, empty when it went well: one readable comparison.
template <class T>
std::string ReportOf(const Result<T>& result) {
    return result ? "" : result.failure().report;
}

// The six saved items in the order of the file; nothing else set.
inline GameState Saved(std::string date, float luna, float guest, float sessions, std::string message,
                       std::string code) {
    GameState state;
    state.lastPlayDate = std::move(date);
    state.lunaFlag = luna;
    state.guestUsedFlag = guest;
    state.sessionCount = sessions;
    state.boxMessage = std::move(message);
    state.boxCode = std::move(code);
    return state;
}

inline const std::string kNewSaveFile = "\"Never\"\r\n0\r\n0\r\n0\r\n\"Welcome: MAILBOX 21\"\r\n\"||||\"\r\n";

inline std::string SaveFileWith(const std::string& date, int sessions, const std::string& message = "Welcome: MAILBOX 21",
                                const std::string& code = "||||") {
    return "\"" + date + "\"\r\n0\r\n0\r\n" + std::to_string(sessions) + "\r\n\"" + message + "\"\r\n\"" + code +
           "\"\r\n";
}

}  // namespace zyran::testing
