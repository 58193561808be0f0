#pragma once
#include <cstdint>

namespace rt {

// A wall-clock reading in some time zone; month 1 to 12, day 1 to 31.
struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    int secondsOfDay() const { return hour * 3600 + minute * 60 + second; }
};

// The device's time zone: how a moment reads on the local clock and which moment a local reading
// names, with its daylight-saving rules.
class TimeZone {
public:
    virtual ~TimeZone() = default;
    virtual LocalDateTime toLocal(int64_t utcSeconds) const = 0;
    // Fields past their range carry over (day 32 is the next month's first). A reading that a
    // clock change skips or repeats names the moment the zone's rules give it.
    virtual int64_t toUtc(const LocalDateTime& local) const = 0;
};

// The zone of the process: TZ when set, else the system's own (/etc/localtime).
class SystemTimeZone final : public TimeZone {
public:
    LocalDateTime toLocal(int64_t utcSeconds) const override;
    int64_t toUtc(const LocalDateTime& local) const override;
    static const SystemTimeZone& instance();
};

}  // namespace rt
