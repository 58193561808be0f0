/*
 * Gives notification tests a lobby with settable records, a time zone that can be switched for a
 * while, and a fixture that rebuilds process-wide state around each test. SetUp points the data
 * manager at a new folder before initialising it, then useDevice installs a scripted bridge.
 * TearDown drops the push singleton and the bridge before the base class cleans up, and deletes
 * the folder last.
 */
#include "tests/app/notifications/NotificationFixture.h"

namespace notifications_test {

const app::BonusNotificationsObject* FakeLobbyState::getCommonBonusNotify() const { return ptr(commonNotify); }

const app::BonusNotificationsObject* FakeLobbyState::getScheduleBonusNotify() const { return ptr(scheduleNotify); }

const app::FlashTournaments* FakeLobbyState::getFlashTournaments() const { return ptr(tournaments); }

const app::CommonBonus* FakeLobbyState::getCommonBonus() const { return ptr(commonBonus); }

const app::FriendsBonus* FakeLobbyState::getFriendsBonus() const { return ptr(friendsBonus); }

const app::WheelData* FakeLobbyState::getCurrentWheelData() const { return ptr(wheel); }

bool FakeLobbyState::hasFriends() const { return friends; }

std::string FakeLobbyState::getUserId() const { return userId; }

ScopedZone::ScopedZone(const char* tz) {
    // The old value is copied before setenv runs, since the pointer from getenv may not stay valid
    // after it.
    if (const char* old = std::getenv("TZ")) saved_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
}

ScopedZone::~ScopedZone() {
    if (saved_) {
        ::setenv("TZ", saved_->c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

void NotificationTest::SetUp() {
    testsupport::ProcessTest::SetUp();
    // The process id separates parallel runs, the counter separates tests within one process.
    root = std::filesystem::temp_directory_path() /
           ("tolvane-notify-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::create_directories(root);
    app::LocalDataManager::setStorageDirectory(root);
    app::LocalDataManager::init();
    useDevice({"Android Linux", "Linux 3.4.0"});
}

void NotificationTest::TearDown() {
    app::PushNotification::destroyInstance();
    app::ExtensionBridge::set(nullptr);
    testsupport::ProcessTest::TearDown();
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

void NotificationTest::useDevice(rt::NativePlatformInfo info) {
    app::PushNotification::destroyInstance();
    bridge = std::make_shared<testsupport::ScriptedNativeBridge>(std::move(info));
    bridge->install(app::PushNotification::EXTENSION_ID);
    app::ExtensionBridge::set(bridge);
}

int& NotificationTest::counter() {
    static int n = 0;
    return n;
}

}  // namespace notifications_test
