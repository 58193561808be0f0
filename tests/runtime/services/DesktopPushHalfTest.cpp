/*
 * Covers the desktop side of push notifications: planning them, keeping them in a file, and
 * showing them when they come due. Calls arrive by name with a list of values, and the plan is
 * written to a directory so that a new object can pick it up. Time comes from a manual clock, so a
 * notification falls due only when a test advances the loop. Whether it is then shown depends on
 * the application being in the background and on the notifier, which a recording one replaces
 * here.
 */
#include "runtime/services/DesktopNotifications.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"

namespace {

using rt::NativeValue;
using rt::PlannedNotification;
using rt::Value;

// Keeps each shown notification as one text joined by bars, so a test can compare app, title and
// body together.
class RecordingNotifier final : public rt::DesktopNotifier {
public:
    // Tests clear this to act as a desktop without a notification service.
    bool running = true;
    std::vector<std::string> shown;
    bool available() override { return running; }
    bool show(const std::string& app, const std::string& title, const std::string& body) override {
        shown.push_back(app + "|" + title + "|" + body);
        return true;
    }
};

class DesktopPushHalfTest : public ::testing::Test {
protected:
    // The clock starts at 1,800,000,000 seconds, given in milliseconds, so the planned times
    // around 2,000,000,000 used below lie in the future.
    DesktopPushHalfTest()
        : dir(std::filesystem::temp_directory_path() / ("tolvane-push-half-" + std::to_string(::getpid()))),
          clock(1'800'000'000'000),
          loop(clock),
          application(loop) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // The object under test goes first, while its directory, the loop and the application still
    // exist.
    ~DesktopPushHalfTest() override {
        half.reset();
        std::filesystem::remove_all(dir);
    }
    // The new object is built before the assignment destroys the old one. A test that imitates a
    // restart therefore resets half first.
    rt::DesktopPushHalf& make() {
        half = std::make_unique<rt::DesktopPushHalf>(loop, &application, dir, notifier, "Tolvane Slots");
        return *half;
    }
    // Puts the seven values in the order the call expects: text, time in whole seconds, title, a
    // flag, sound, a number and the id.
    static std::vector<NativeValue> args(const char* text, int32_t time, const char* id, const char* title = "") {
        return {Value(text), Value(time), Value(title), Value(true), Value("push_sound.mp3"), Value(0), Value(id)};
    }
    int32_t now() const { return static_cast<int32_t>(clock.wallMs() / 1000); }

    // The order matters: the loop needs the clock, the application needs the loop, and half,
    // declared last, is destroyed before them.
    std::filesystem::path dir;
    rt::ManualClock clock;
    rt::EventLoop loop;
    rt::Application application;
    std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();
    std::unique_ptr<rt::DesktopPushHalf> half;
};

TEST_F(DesktopPushHalfTest, KeepsThePlannedNotificationsWithTheirSevenArguments) {
    auto& h = make();
    h.call("sendLocalNotification", args("Bonus!", 2000000000, "bonus_common_0"));
    h.call("sendLocalNotification",
           {Value("Wheel"), Value(2000000100), Value(""), Value(false), Value(), Value(0), Value("bonus_0")});
    h.call("sendLocalNotification", args("Bonus again", 2000000050, "bonus_common_0"));  // same id: replaced
    // The list is not sorted by time: sending an id again removes the old entry and appends the
    // new one. That is why bonus_0 comes first although its time is later. An empty sound value
    // becomes nullopt.
    const std::vector<PlannedNotification> want{
        {"Wheel", 2000000100, "", false, std::nullopt, 0, "bonus_0"},
        {"Bonus again", 2000000050, "", true, std::string("push_sound.mp3"), 0, "bonus_common_0"},
    };
    EXPECT_EQ(h.planned(), want);

    // Kept in the storage directory: a new process finds them.
    half.reset();
    EXPECT_EQ(make().planned(), want);
    half->call("cancelLocalNotification", {Value("bonus_0")});
    EXPECT_EQ(half->planned().size(), 1u);
    half->call("cancelAllLocalNotifications", {});
    half.reset();
    // Cancelling must reach the file too, or the new object would bring the notifications back.
    EXPECT_TRUE(make().planned().empty());
}

TEST_F(DesktopPushHalfTest, CallsItDoesNotHaveOrMalformedOnesFail) {
    auto& h = make();
    EXPECT_THROW(h.call("sendLocalNotification", {Value("only text")}), rt::NativeBridgeError);
    EXPECT_THROW(h.call("vibrate", {}), rt::NativeBridgeError);
    EXPECT_EQ(h.call("getSoundPath", {}), Value()) << "no sound paths on the desktop";
    h.call("setBadgeNb", {Value(3)});
    EXPECT_EQ(h.badge(), 3);
    // The refused call above must not leave a partly filled entry behind.
    EXPECT_TRUE(h.planned().empty());
}

TEST_F(DesktopPushHalfTest, AStoredFileThatCannotBeReadStartsEmpty) {
    // In turn: broken syntax, an object instead of a list, an entry with a field of the wrong
    // type, and entries that are not objects.
    for (const char* text : {"{broken", "{\"a\":1}", "[{\"message\":5}]", "[1,2]"}) {
        std::ofstream(dir / rt::DesktopPushHalf::FILE_NAME) << text;
        EXPECT_TRUE(make().planned().empty()) << text;
    }
}

TEST_F(DesktopPushHalfTest, DueNotificationsShowOnlyInTheBackground) {
    auto& h = make();
    h.call("sendLocalNotification", args("Soon", now() + 2, "a", "Title"));
    h.call("sendLocalNotification", args("Later", now() + 60, "b"));
    // Five seconds pass the first notification's time of two, yet it stays planned while the
    // application is active.
    loop.advance(5000);
    EXPECT_TRUE(notifier->shown.empty()) << "in the foreground nothing is shown";

    application.deactivate();
    loop.advance(1000);
    // The overdue notification appears at the first check in the background; the time missed in
    // the foreground does not drop it.
    EXPECT_EQ(notifier->shown, (std::vector<std::string>{"Tolvane Slots|Title|Soon"}));
    ASSERT_EQ(h.delivered().size(), 1u);
    EXPECT_TRUE(h.delivered()[0].shown);
    EXPECT_EQ(h.planned().size(), 1u);

    // Without a notification service the time still comes: recorded, not shown.
    notifier->running = false;
    // Six seconds have passed so far, so this brings the total to 66, beyond the 60 at which the
    // second one is due.
    loop.advance(60000);
    EXPECT_EQ(notifier->shown.size(), 1u);
    ASSERT_EQ(h.delivered().size(), 2u);
    EXPECT_EQ(h.delivered()[1].notification.id, "b");
    EXPECT_FALSE(h.delivered()[1].shown);
    EXPECT_TRUE(h.planned().empty());

    // Back in the foreground nothing more is checked.
    application.activate();
    h.call("sendLocalNotification", args("Past", now() - 5, "c"));
    loop.advance(5000);
    // The new notification was overdue from the start, so only the return to the foreground keeps
    // it from being delivered.
    EXPECT_EQ(h.delivered().size(), 2u);
}

TEST(FreedesktopNotifierTest, WithoutASessionBusItReportsNoService) {
    // A bus address that names nothing: the notifier must say so, not fail or block.
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A copy is needed because setenv may invalidate the pointer that getenv returned.
    const std::string keep = saved ? saved : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tolvane-no-bus", 1);
    {
        // Created after the variable is changed and destroyed before it is put back, so it only
        // ever sees the dead address.
        rt::FreedesktopNotifier notifier;
        EXPECT_FALSE(notifier.available());
        EXPECT_FALSE(notifier.show("app", "title", "body"));
    }
    // A variable that was not set before is removed again, since an empty one would not be the
    // same state.
    if (saved) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", keep.c_str(), 1);
    } else {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

}  // namespace
