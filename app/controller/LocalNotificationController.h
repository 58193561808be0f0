#pragma once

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
};

}  // namespace app
