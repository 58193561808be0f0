#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "runtime/value/Value.h"

namespace app {

// Openings of notifications by notification id: "notification_" + id -> count (never below 0).
class NotificationStat {
public:
    static constexpr const char* PREFIX = "notification_";

    std::map<std::string, int32_t> notifications;

    // From a stored object's member `notifications`; anything else gives an empty map.
    static NotificationStat create(const rt::Value& stored);
    // Count of the id plus delta, floored at 0 (and capped at the int32 maximum). An empty id
    // changes nothing.
    void add(const std::string& id, int32_t delta = 1);
    // Copies every count above 0 into the target map as prefix + id; returns the target.
    rt::Value& convertToServerData(rt::Value& target, const std::string& prefix) const;
    // The stored form: {"notifications": {...}}.
    rt::Value toValue() const;
};

}  // namespace app
