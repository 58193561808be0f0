#pragma once
#include "app/controller/LocalNotificationController.h"

namespace app {

class IGetInfoNotificationObjects;

// The lobby's reminders until the reminder scheduling exists: cancelling and clearing the badge
// go to the notification bridge (which does nothing where the device has no notifications);
// nothing is scheduled and no stored schedule is touched.
class MinimalLocalNotificationController : public LocalNotificationController {
public:
    explicit MinimalLocalNotificationController(IGetInfoNotificationObjects& info) : mInfo(info) {}

    void cancelAll() override;
    void clearOldNotifications() override;
    // Cancels every reminder; schedules none.
    void refreshNotifications() override;
    void clearScheduleData() override {}

private:
    IGetInfoNotificationObjects& mInfo;
};

}  // namespace app
