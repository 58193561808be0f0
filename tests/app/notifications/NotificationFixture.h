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

    const app::BonusNotificationsObject* getCommonBonusNotify() const override { return ptr(commonNotify); }
    const app::BonusNotificationsObject* getScheduleBonusNotify() const override { return ptr(scheduleNotify); }
    const app::FlashTournaments* getFlashTournaments() const override { return ptr(tournaments); }
    const app::CommonBonus* getCommonBonus() const override { return ptr(commonBonus); }
    const app::FriendsBonus* getFriendsBonus() const override { return ptr(friendsBonus); }
    const app::WheelData* getCurrentWheelData() const override { return ptr(wheel); }
    bool hasFriends() const override { return friends; }
    std::string getUserId() const override { return userId; }

private:
    template <class T>
    static const T* ptr(const std::optional<T>& v) {
        return v ? &*v : nullptr;
    }
};

// Sets the process's time zone for one test and puts it back afterwards.
class ScopedZone {
public:
    explicit ScopedZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) saved_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedZone() {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    std::optional<std::string> saved_;
};

// A fresh store in a folder of its own and a scripted push bridge of the given device.
class NotificationTest : public testsupport::ProcessTest {
protected:
    void SetUp() override {
        testsupport::ProcessTest::SetUp();
        root = std::filesystem::temp_directory_path() /
               ("tolvane-notify-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(root);
        app::LocalDataManager::setStorageDirectory(root);
        app::LocalDataManager::init();
        useDevice({"Android Linux", "Linux 3.4.0"});
    }
    void TearDown() override {
        app::PushNotification::destroyInstance();
        app::ExtensionBridge::set(nullptr);
        testsupport::ProcessTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void useDevice(rt::NativePlatformInfo info) {
        app::PushNotification::destroyInstance();
        bridge = std::make_shared<testsupport::ScriptedNativeBridge>(std::move(info));
        bridge->install(app::PushNotification::EXTENSION_ID);
        app::ExtensionBridge::set(bridge);
    }
    static int& counter() {
        static int n = 0;
        return n;
    }

    std::filesystem::path root;
    std::shared_ptr<testsupport::ScriptedNativeBridge> bridge;
};

}  // namespace notifications_test
