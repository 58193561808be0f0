#pragma once
#include "app/LocalDataManager.h"
#include "app/domain/ResponseValues.h"

namespace app {

// The local reminders (common bonus, daily schedule, tournament starts) as the lobby uses them.
class LocalNotificationController {
public:
    virtual ~LocalNotificationController() = default;

    virtual void cancelAll() = 0;
    // Clears the notification badge.
    virtual void clearOldNotifications() = 0;
    // Cancels all, then schedules the reminders from the lobby state when switched on.
    virtual void refreshNotifications() = 0;
    // Removes the stored daily schedule of the current user.
    virtual void clearScheduleData() = 0;

    // On unless "key_notification_enabled" holds a value other than 1.
    virtual bool isEnabled() const {
        const rt::Value v = LocalDataManager::load(LocalDataManager::KEY_NOTIFICATION_ENABLED);
        return v.isNull() || ResponseValues::toInt(v) == 1;
    }
    // On rebuilds the scheduled reminders, off cancels them all; the choice is stored as 1 or 0.
    virtual void enabledNotification(bool flag) {
        LocalDataManager::save(LocalDataManager::KEY_NOTIFICATION_ENABLED, rt::Value(flag ? 1 : 0));
        if (flag) {
            refreshNotifications();
        } else {
            cancelAll();
        }
    }
};

}  // namespace app
