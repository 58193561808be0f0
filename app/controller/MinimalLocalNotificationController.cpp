/*
 * Passes cancelling and badge clearing straight to the push bridge, and answers a refresh by
 * cancelling alone, so it plans no reminder itself.
 */
#include "app/controller/MinimalLocalNotificationController.h"

#include "app/extensions/PushNotification.h"

namespace app {

void MinimalLocalNotificationController::cancelAll() { PushNotification::getInstance().cancelAllLocalNotifications(); }

void MinimalLocalNotificationController::clearOldNotifications() {
    PushNotification::getInstance().setBadgeNumberValue(0);
}

void MinimalLocalNotificationController::refreshNotifications() {
    (void)mInfo;
    cancelAll();
}

}  // namespace app
