#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"

namespace rt {
class Clock;
class EventLoop;
class TimeZone;
}  // namespace rt

namespace app {

class IGetInfoNotificationObjects;

// The device's local notifications as the reminders use them.
class INotificationManager : public rt::EventDispatcher {
public:
    virtual void cancelAll() = 0;
    // Clears the application badge.
    virtual void clearOldNotifications() = 0;
    virtual void cancel(const std::string& id) = 0;
    // moment: seconds since 1970-01-01 UTC.
    virtual void createNotification(const std::string& id, int64_t moment, const std::string& text,
                                    const std::string& statId) = 0;
};

// Raised by a notification manager when the application was opened from one of its
// notifications.
class LocalNotificationEvent : public rt::Event {
public:
    static constexpr const char* NOTIFICATION_ACTION = "quiblo.slot.notificationAction";
    LocalNotificationEvent(std::string eventType, std::string actionId)
        : rt::Event(std::move(eventType)), mActionId(std::move(actionId)) {}
    const std::string& getActionId() const { return mActionId; }

private:
    std::string mActionId;
};

// Where the notification sound comes from and where it may be copied to.
struct NotificationSoundFiles {
    // The application's own "push_sound.mp3"; empty: none to copy.
    std::filesystem::path source;
    // The folders under which the platform's sound paths are accepted (the storage and the
    // sound folders); a path elsewhere is never written.
    std::vector<std::filesystem::path> allowedDirs;
};

// Schedules through the push bridge: every operation does nothing where the device has no
// local notifications. Opening the application from a notification raises NOTIFICATION_ACTION.
class QuibloNotificationManager final : public INotificationManager {
public:
    static constexpr const char* SOUND_NAME_ANDROID = "push_sound.mp3";
    static constexpr const char* SOUND_NAME_IOS = "push_sound.wav";
    static constexpr const char* EMPTY_SOUND_NAME_IOS = "empty_sound.wav";

    QuibloNotificationManager(rt::EventLoop* loop, const rt::TimeZone& zone, NotificationSoundFiles sounds);
    ~QuibloNotificationManager() override;

    void cancelAll() override;
    void clearOldNotifications() override;
    void cancel(const std::string& id) override;
    void createNotification(const std::string& id, int64_t moment, const std::string& text,
                            const std::string& statId) override;

    // Whether a reminder at this moment plays its sound: from 09:00:00 to 19:59:59 local time.
    static bool isSoundHours(int64_t moment, const rt::TimeZone& zone);
    // A platform sound path is written only when it names a file inside one of the folders,
    // with no ".." and no relative form.
    static bool isAllowedSoundPath(const std::filesystem::path& path, const std::vector<std::filesystem::path>& dirs);

private:
    void initCustomSounds();
    void onOpened(rt::Event& event);

    rt::EventLoop* mLoop;
    const rt::TimeZone& mZone;
    NotificationSoundFiles mSounds;
    std::vector<rt::Subscription> mListeners;
    rt::Life mLife;
};

// Works the lobby's reminders out (the common bonus, the daily schedule, tournament starts) and
// hands them to its notification manager when the application goes to the background.
class LocalNotificationController {
public:
    static constexpr const char* NOTIFICATION_CODE = "bonus_common_";
    static constexpr const char* SCHEDULE_NOTIFICATION_CODE = "bonus_";
    static constexpr const char* TOURNAMENT_NOTIFICATION_CODE = "tournament_";
    static constexpr const char* TOURNAMENT_STAT_ID = "tournament_next";
    static constexpr int64_t DAY_SECONDS = 86400;

    // The manager: the push bridge's unless one is given. The clock gives "now"; the zone the
    // local midnight and times of day.
    LocalNotificationController(IGetInfoNotificationObjects* getterData, const rt::Clock& clock,
                                const rt::TimeZone& zone, std::unique_ptr<INotificationManager> manager);
    virtual ~LocalNotificationController();

    // Off cancels every notification at once, on plans them; the choice is stored as 1 or 0.
    void enabledNotification(bool flag);
    bool isEnabled() const { return mNotificationEnabled; }
    // Cancels every notification and plans all reminders anew.
    void refreshNotifications();
    void cancelAll();
    void clearOldNotifications();
    // Drops the stored daily schedule of the current user.
    virtual void clearScheduleData();

    INotificationManager& getManager() { return *mNotificationManager; }

private:
    void createCommonBonusNotifications();
    void createScheduleNotifications();
    void createTournamentNotification();
    int64_t nowSeconds() const;
    void onAction(rt::Event& event);

    std::unique_ptr<INotificationManager> mNotificationManager;
    bool mNotificationEnabled = true;
    IGetInfoNotificationObjects* mGetterData;
    const rt::Clock& mClock;
    const rt::TimeZone& mZone;
    rt::Subscription mActionListener;
};

}  // namespace app
