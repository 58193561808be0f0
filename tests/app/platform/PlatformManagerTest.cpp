/*
 * Checks the single PlatformManager and the Android platform it hands out: how they are reached,
 * what they answer and which application ids they take. The id and developer name are static, so
 * the tests share them: gConfigured sets them before main, Answers reads them, and the last test
 * replaces them and puts them back. The purchase interface is lent by pointer and withdrawn by
 * passing null.
 */
#include "app/platform/PlatformManager.h"

#include <gtest/gtest.h>

#include <type_traits>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/platform/AndroidPlatform.h"
#include "app/purchase/AndroidPurchaseApi.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/device/Settings.h"
#include "tests/support/RecordingBillingService.h"
#include "tests/support/TraceCapture.h"

namespace {

using app::AndroidPlatform;
using app::PlatformManager;

// The client configures the platform at start-up, before anything uses it; so does this test
// program, before main.
const bool gConfigured = AndroidPlatform::configure("com.example.slots", "Example Games\n(c) 2024 Example Games");

TEST(PlatformManager, OneManagerAndThePurchaseInterfaceItsOwnerHandsOver) {
    ASSERT_TRUE(gConfigured);
    // Only getInstance makes one: the compiler refuses any other construction.
    static_assert(!std::is_default_constructible_v<PlatformManager> && !std::is_copy_constructible_v<PlatformManager>);
    PlatformManager& first = PlatformManager::getInstance();
    EXPECT_EQ(&first, &PlatformManager::getInstance());
    // None before the application object hands one over, none after it takes it back.
    EXPECT_EQ(first.getPlatform().getPurchaseApi(), nullptr);
    rt::ManualClock clock;
    rt::EventLoop loop(clock);
    auto billing = std::make_shared<testsupport::RecordingBillingService>();
    {
        app::AndroidPurchaseApi api(billing, loop, "");
        AndroidPlatform::setPurchaseApi(&api);
        EXPECT_EQ(first.getPlatform().getPurchaseApi(), &api);
        EXPECT_EQ(PlatformManager::getInstance().getPlatform().getPurchaseApi(), &api);
        // One setup in all: fetching the interface twice did not begin another.
        EXPECT_EQ(billing->setups.size(), 1u);
        // Has to come before the closing brace destroys api, or getPurchaseApi would go on
        // returning a pointer to a dead object.
        AndroidPlatform::setPurchaseApi(nullptr);
    }
    EXPECT_EQ(first.getPlatform().getPurchaseApi(), nullptr);
}

TEST(AndroidPlatform, Answers) {
    const app::IPlatform& p = PlatformManager::getInstance().getPlatform();
    EXPECT_EQ(p.getPlatformName(), "gp");
    EXPECT_EQ(p.getAppMarketName(), "Google Play");
    EXPECT_EQ(p.getPurchaseMarketName(), p.getAppMarketName());
    EXPECT_EQ(p.getOkDevices(), "IOS, ANDROID");
    // The name was configured without quotes and comes back inside them, with its line break kept.
    EXPECT_EQ(p.getDeveloperName(), "\"Example Games\n(c) 2024 Example Games\"");
    for (const auto& [version, language] :
         {std::pair<std::string, std::string>{"", ""}, {"1.2.3", "ru"}, {"9", "en-US"}, {"x&y=z", "../"}})
        EXPECT_EQ(p.getRateUrl(version, language), "market://details?id=com.example.slots") << version;
}

TEST(AndroidPlatform, OnlyDottedApplicationIdsAreTaken) {
    testsupport::TraceCapture trace;
    // The entries break different rules: no dot, an empty part, a part that begins with a digit,
    // or a character other than an ASCII letter, digit or underscore.
    for (const char* bad : {"", "slots", "com..x", "com.1x", "com.x;rm", "market://x", "com.x/y", ".com.x", "com.x.",
                            "com.x&id=y", "com.\xd0\xb6.x"}) {
        EXPECT_FALSE(AndroidPlatform::isAppId(bad)) << bad;
        EXPECT_FALSE(AndroidPlatform::configure(bad, "Dev"));
        // A refused id leaves the former configuration whole.
        EXPECT_EQ(AndroidPlatform::APP_ID(), "com.example.slots");
    }
    EXPECT_TRUE(trace.contains("not a dotted application id"));
    for (const char* good : {"com.tolvane.slots", "a.b", "com.Ex_1.z9"}) EXPECT_TRUE(AndroidPlatform::isAppId(good));

    // A name that already has its quotes is not quoted a second time.
    ASSERT_TRUE(AndroidPlatform::configure("org.other.app", "\"Already quoted\""));
    EXPECT_EQ(AndroidPlatform::APP_ID(), "org.other.app");
    EXPECT_EQ(AndroidPlatform::DEVELOPER_NAME(), "\"Already quoted\"");
    EXPECT_EQ(PlatformManager::getInstance().getPlatform().getRateUrl("1", "en"), "market://details?id=org.other.app");

    // Puts back the values set before main, this time through the settings. Without it Answers
    // would fail if it ran after this test, as it can when tests are shuffled or repeated.
    rt::Settings settings;
    settings.set("platform.app_id", "com.example.slots");
    settings.set("platform.developer_name", "Example Games\n(c) 2024 Example Games");
    AndroidPlatform::configure(settings);
    EXPECT_EQ(AndroidPlatform::APP_ID(), "com.example.slots");
    EXPECT_EQ(AndroidPlatform::DEVELOPER_NAME(), "\"Example Games\n(c) 2024 Example Games\"");
}

}  // namespace
