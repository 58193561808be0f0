/*
 * Converts between UTC seconds and local wall-clock fields through the C library, which applies
 * the process's zone rules, so the shared instance holds no state.
 */
#include "runtime/device/LocalTime.h"

#include <ctime>

namespace rt {

LocalDateTime SystemTimeZone::toLocal(int64_t utcSeconds) const {
    const auto t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    // A moment the library cannot convert yields LocalDateTime's defaults, 1970-01-01 00:00:00.
    if (localtime_r(&t, &tm) == nullptr) return {};
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int64_t SystemTimeZone::toUtc(const LocalDateTime& local) const {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1;  // the zone's rules decide
    return static_cast<int64_t>(std::mktime(&tm));
}

const SystemTimeZone& SystemTimeZone::instance() {
    static const SystemTimeZone zone;
    return zone;
}

}  // namespace rt
