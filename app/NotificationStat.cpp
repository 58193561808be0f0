/*
 * Converts notification counts between the map in memory, the stored object with the same names,
 * and the server's flat map, where the caller's prefix replaces the stored one.
 */
#include "app/NotificationStat.h"

#include <algorithm>
#include <limits>

namespace app {

NotificationStat NotificationStat::create(const rt::Value& stored) {
    NotificationStat stat;
    const rt::Value& map = stored.get("notifications");
    if (!map.isMap()) return stat;
    for (const auto& [name, count] : *map.map()) {
        stat.notifications[name] = std::max(0, count.asIntClamped(0));
    }
    return stat;
}

void NotificationStat::add(const std::string& id, int32_t delta) {
    if (id.empty()) return;
    std::string name = PREFIX + id;
    auto it = notifications.find(name);
    // The sum is taken in 64 bits so that it cannot overflow before the clamp: 2 with delta -5
    // gives 0, and the entry stays with that 0.
    int64_t sum = static_cast<int64_t>(it == notifications.end() ? 0 : it->second) + delta;
    sum = std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max());
    notifications[name] = static_cast<int32_t>(sum);
}

rt::Value& NotificationStat::convertToServerData(rt::Value& target, const std::string& prefix) const {
    const std::string p = PREFIX;
    for (const auto& [name, count] : notifications) {
        // With the prefix "app.notification.local.", "notification_7" -> 3 becomes
        // "app.notification.local.7" -> 3; names without an id or without the stored prefix are
        // left out.
        if (count <= 0 || name.size() <= p.size() || name.compare(0, p.size(), p) != 0) continue;
        target.set(prefix + name.substr(p.size()), rt::Value(count));
    }
    return target;
}

rt::Value NotificationStat::toValue() const {
    rt::Value map = rt::Value::makeMap();
    for (const auto& [name, count] : notifications) map.set(name, rt::Value(count));
    return rt::Value::makeMap({{"notifications", map}});
}

}  // namespace app
