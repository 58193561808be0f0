#pragma once
#include <optional>
#include <string>

#include "runtime/core/Events.h"
#include "runtime/value/Value.h"

namespace app {

// An event of push and local notifications. Each payload member is absent unless set.
class PushNotificationEvent : public rt::Event {
public:
    static constexpr const char* PERMISSION_GIVEN_WITH_TOKEN_EVENT = "permissiongivenwithtokenevent";
    static constexpr const char* PERMISSION_REFUSED_EVENT = "permissionRefusedEvent";
    static constexpr const char* COMING_FROM_NOTIFICATION_EVENT = "comingFromNotificationEvent";
    static constexpr const char* APP_STARTING_FROM_NOTIFICATION_EVENT = "startingFromNotificationEvent";
    static constexpr const char* APP_BROUGHT_TO_FOREGROUND_FROM_NOTIFICATION_EVENT =
        "BroughtToForegroundFromNotificationEvent";
    static constexpr const char* APP_STARTED_IN_BACKGROUND_FROM_NOTIFICATION_EVENT =
        "StartedInBackgroundFromNotificationEvent";
    static constexpr const char* NOTIFICATION_RECEIVED_WHEN_IN_FOREGROUND_EVENT =
        "NotificationReceivedWhenInForegroundEvent";

    explicit PushNotificationEvent(std::string eventType) : rt::Event(std::move(eventType)) {}

    std::optional<std::string> token;
    std::optional<std::string> errorCode;
    std::optional<std::string> errorMessage;
    // The notification's payload; its "notify_id" is what the lobby counts.
    std::optional<rt::Value> parameters;
};

}  // namespace app
