#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/domain/LocalNotificationObject.h"
#include "runtime/value/Value.h"

namespace app {

// The reminders of one "notify" list and its delta time.
class BonusNotificationsObject {
public:
    // entries: a "notify.data" list or null. parseTimes: the entries' times are times of day
    // ("hh:mm:ss"), else seconds. Entries without "time" or "text" are skipped.
    BonusNotificationsObject(const rt::Value& entries, int32_t deltaTime, bool parseTimes);

    const std::vector<LocalNotificationObject>& getNotificationData() const { return mNotifications; }
    int32_t getDeltaTime() const { return mDeltaTime; }

    // Seconds since midnight of "hh:mm:ss" (a part that is not a number counts 0); -1 unless
    // there are exactly three parts and the sum is above 0.
    static int32_t parseTimeOfDay(std::string_view text);

private:
    std::vector<LocalNotificationObject> mNotifications;
    int32_t mDeltaTime;
};

}  // namespace app
