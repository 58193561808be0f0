#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/core/Singleton.h"
#include "runtime/services/NativeBridge.h"

namespace app {

// The push and local notification bridge. Its native calls are made only on a device with
// notifications (iOS or Android) and an open context; otherwise they do nothing.
class PushNotification : public rt::Singleton<PushNotification>, public rt::EventDispatcher {
public:
    static constexpr const char* EXTENSION_ID = "org.quiblo.extensions.AirPushNotification";

    static constexpr int32_t RECURRENCE_NONE = 0;
    static constexpr int32_t RECURRENCE_DAILY = 1;
    static constexpr int32_t RECURRENCE_WEEK = 2;
    static constexpr int32_t RECURRENCE_MONTH = 3;
    static constexpr int32_t RECURRENCE_YEAR = 4;
    static constexpr const char* DEFAULT_LOCAL_NOTIFICATION_ID = "default";

    static bool isAndroid();

    bool isPushNotificationSupported() const;
    bool hasContext() const { return hasContext_; }

    void registerForPushNotification(const std::optional<std::string>& projectId = std::nullopt);
    // The paths where the notification sound must lie (Android only); none without a list.
    std::optional<std::vector<std::string>> getSoundsPath();
    void setBadgeNumberValue(int32_t value);
    // timestamp: seconds since 1970, sent as a 32-bit integer (clamped to its range).
    void sendLocalNotification(const std::string& message, int64_t timestamp, const std::string& title,
                               bool soundOn = true, const std::optional<std::string>& soundName = std::nullopt,
                               int32_t recurrenceType = RECURRENCE_NONE,
                               const std::string& notificationId = DEFAULT_LOCAL_NOTIFICATION_ID);
    void cancelLocalNotification(const std::string& notificationId = DEFAULT_LOCAL_NOTIFICATION_ID);
    void cancelAllLocalNotifications();
    void setIsAppInForeground(bool value);
    // Listens for "startingFromNotificationEvent" and asks for the notification that
    // started the application, if any; listens for as long as the subscription lives.
    [[nodiscard]] rt::Subscription addListenerForStarterNotifications(rt::Listener listener);

private:
    friend class rt::Singleton<PushNotification>;
    PushNotification();

    bool canCall() const { return hasContext_ && isPushNotificationSupported(); }
    rt::NativeValue callNative(const char* function, const std::vector<rt::NativeValue>& args);
    void onStatus(const rt::NativeStatus& status);

    std::shared_ptr<rt::NativeBridge> bridge_;
    bool hasContext_ = false;
    rt::Subscription statusListener_;
};

}  // namespace app
