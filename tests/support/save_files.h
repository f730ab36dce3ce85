// Save files for tests.
#pragma once

#include <string>

namespace zyran::testing {

inline const std::string kNewSaveFile = "\"Never\"\r\n0\r\n0\r\n0\r\n\"Welcome: MAILBOX 21\"\r\n\"||||\"\r\n";

inline std::string SaveFileWith(const std::string& date, int sessions, const std::string& message = "Welcome: MAILBOX 21",
                                const std::string& code = "||||") {
    return "\"" + date + "\"\r\n0\r\n0\r\n" + std::to_string(sessions) + "\r\n\"" + message + "\"\r\n\"" + code +
           "\"\r\n";
}

}  // namespace zyran::testing
