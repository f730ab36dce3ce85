/*
 * Reads the system's wall and monotonic clocks, with nanoseconds as fractions of a second, and
 * moves a date and time of day by whole days plus a remainder.
 */
#include "frontend/shared/system_time.h"

#include <cmath>
#include <ctime>

namespace zyran {

LocalTime SystemWallTime() {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local {};
    localtime_r(&now.tv_sec, &local);
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9};
}

double MonotonicSeconds() {
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

LocalTime LaterBy(LocalTime t, double seconds) {
    t.secondsSinceMidnight += seconds;
    // 31 January at 82800 s plus 7200 s makes 90000: one day with 3600 s left, and day 32 becomes
    // 1 February. Rounding down makes a negative sum step back a day.
    auto days = static_cast<int>(std::floor(t.secondsSinceMidnight / 86400));
    t.secondsSinceMidnight -= days * 86400.0;
    // The calendar's own arithmetic: timegm puts a day past the month's end
    // into the next month.
    tm date{};
    date.tm_year = t.year - 1900;
    date.tm_mon = t.month - 1;
    date.tm_mday = t.day + days;
    date.tm_hour = 12;
    time_t noon = timegm(&date);
    gmtime_r(&noon, &date);
    t.year = date.tm_year + 1900;
    t.month = date.tm_mon + 1;
    t.day = date.tm_mday;
    return t;
}

}  // namespace zyran
