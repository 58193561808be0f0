// The support mail's address and the desktop opener's rules.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "app/controller/DesktopMailManager.h"
#include "app/extensions/MailTo.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/services/UrlOpener.h"
#include "tests/app/windows/WindowsWorld.h"

namespace windowstest {
namespace {

// An address passes with the scheme http, https or mailto in either case and something after it.
// The encoded "a%20b" passes because it holds no real blank, while "a b" and a line break are
// refused.
TEST(DesktopOpener, OnlyWebAndMailAddressesWithoutBlanksOrControlsAreOpened) {
    struct Case {
        const char* url;
        bool allowed;
    };
    for (const Case& c :
         {Case{"https://tolvane.example/terms", true}, Case{"HTTP://x.example", true},
          Case{"mailto:support@tolvane.example?subject=a%20b", true}, Case{"http://", false},
          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false}, Case{"https://x.example/a b", false},
          Case{"https://x.example/\n", false}, Case{"-https://x.example", false}, Case{"", false}}) {
        EXPECT_EQ(rt::UrlOpener::isAllowed(c.url), c.allowed) << c.url;
    }
    rt::ManualClock clock;
    rt::EventLoop loop(clock);
    rt::DesktopUrlOpener opener(loop, "/bin/true");
    EXPECT_TRUE(opener.open("https://tolvane.example/"));
    // The program would succeed for any argument, so this refusal comes from the address rule
    // alone.
    EXPECT_FALSE(opener.open("ftp://tolvane.example/"));
    // Here the address is allowed but the program cannot be started, and open() says so at once
    // through its result.
    rt::DesktopUrlOpener missing(loop, "/nonexistent/opener");
    EXPECT_FALSE(missing.open("https://tolvane.example/"));
}

// Starting the opener is not success: its exit status, reaped on the loop, is.
TEST(DesktopOpener, TheOpenersExitStatusReachesTheCaller) {
    struct Case {
        const char* program;
        bool succeeded;
    };
    rt::ManualClock clock;
    rt::EventLoop loop(clock);
    for (const Case c : {Case{"/bin/true", true}, Case{"/bin/false", false}}) {
        SCOPED_TRACE(c.program);
        rt::DesktopUrlOpener opener(loop, c.program);
        std::vector<bool> ends;
        // Both programs start, so open() returns true for both; only the callback tells them
        // apart.
        ASSERT_TRUE(opener.open("mailto:support@tolvane.example", [&](bool ok) { ends.push_back(ok); }));
        EXPECT_TRUE(ends.empty());  // never told at once
        // The child process runs in real time, hence the real sleep, while advance() moves the
        // manual clock and lets the loop notice the exit. 400 rounds of 5 ms wait at least two
        // seconds before giving up.
        for (int i = 0; i < 400 && ends.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            loop.advance(100);
        }
        // Comparing the whole list also checks that the callback ran exactly once.
        EXPECT_EQ(ends, std::vector<bool>{c.succeeded});
    }
}

TEST(DesktopMail, TheSupportMailIsAMailtoAddressWithTheEncodedSubject) {
    // Letters and digits stay as they are; the blank becomes %20, the brackets %28, %29, %5B and
    // %5D, and the bar %7C.
    EXPECT_EQ(app::DesktopMailManager::mailtoUrl("support@tolvane.example", "Tlovane Slots (gp) [12|ab cd]"),
              "mailto:support@tolvane.example?subject=Tlovane%20Slots%20%28gp%29%20%5B12%7Cab%20cd%5D");
    std::vector<std::string> opened;
    app::DesktopMailManager mail("support@tolvane.example", [&](const std::string& url, rt::UrlOpener::Done) {
        opened.push_back(url);
        return false;
    });
    EXPECT_FALSE(mail.sendMail("12", "ab", "ad"));  // the opener failed
    ASSERT_EQ(opened.size(), 1u);
    // A search limited to position 0 is a test for the prefix, so the rest of the subject is left
    // open.
    EXPECT_EQ(opened[0].rfind("mailto:support@tolvane.example?subject=Tlovane%20Slots%20%28", 0), 0u);
    // This opener would report success, so the false result comes from the mail manager itself.
    app::DesktopMailManager noAddress("", [&](const std::string&, rt::UrlOpener::Done) { return true; });
    EXPECT_FALSE(noAddress.sendMail("12", "ab", "ad"));
}

class MailBridgeTest : public WindowsTest {};

TEST_F(MailBridgeTest, AFailureTheMailBridgeReportsLaterOpensTheMailFailureWindow) {
    // The setting window has to be open, because its controller is what listens for the bridge's
    // failure.
    manager->createSettingWindow(*controller->getNetworkController(), *controller->getNotificationController());
    // No composer on this desktop: the bridge reports the failure to its listeners.
    app::MailTo::mailTo("subject", "", "support@tolvane.example");
    EXPECT_TRUE(view.has("showInfoWindow MAIL_FAIL"));
    manager->getTopWindow()->closeWindow();
    loop.advance(1);
    // The first failure is still among the recorded calls; without clearing them the last check
    // would find it.
    view.calls.clear();
    app::MailTo::mailTo("subject", "", "support@tolvane.example");
    EXPECT_FALSE(view.has("showInfoWindow MAIL_FAIL"));  // the closed window's controller no longer listens
}

}  // namespace
}  // namespace windowstest
