#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/LocalDataManager.h"
#include "app/controller/IGetInfoNotificationObjects.h"
#include "app/domain/BonusNotificationsObject.h"
#include "app/domain/CommonBonus.h"
#include "app/domain/FlashTournaments.h"
#include "app/domain/FriendsBonus.h"
#include "app/domain/WheelData.h"
#include "app/extensions/ExtensionBridge.h"
#include "app/extensions/PushNotification.h"
#include "tests/support/ProcessTest.h"
#include "tests/support/ScriptedNativeBridge.h"

namespace notifications_test {

// The lobby state that the reminders read; each record is absent until a test sets it.
struct FakeLobbyState final : app::IGetInfoNotificationObjects {
    std::optional<app::BonusNotificationsObject> commonNotify, scheduleNotify;
    std::optional<app::FlashTournaments> tournaments;
    std::optional<app::CommonBonus> commonBonus;
    std::optional<app::FriendsBonus> friendsBonus;
    std::optional<app::WheelData> wheel;
    bool friends = false;
    std::string userId = "u1";

    const app::BonusNotificationsObject* getCommonBonusNotify() const override;
    const app::BonusNotificationsObject* getScheduleBonusNotify() const override;
    const app::FlashTournaments* getFlashTournaments() const override;
    const app::CommonBonus* getCommonBonus() const override;
    const app::FriendsBonus* getFriendsBonus() const override;
    const app::WheelData* getCurrentWheelData() const override;
    bool hasFriends() const override;
    std::string getUserId() const override;

private:
    template <class T>
    static const T* ptr(const std::optional<T>& v) {
        return v ? &*v : nullptr;
    }
};

// Sets the process's time zone for one test and puts it back afterwards.
class ScopedZone {
public:
    explicit ScopedZone(const char* tz);
    ~ScopedZone();
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    std::optional<std::string> saved_;
};

// A fresh store in a folder of its own and a scripted push bridge of the given device.
class NotificationTest : public testsupport::ProcessTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void useDevice(rt::NativePlatformInfo info);
    static int& counter();

    std::filesystem::path root;
    std::shared_ptr<testsupport::ScriptedNativeBridge> bridge;
};

}  // namespace notifications_test
