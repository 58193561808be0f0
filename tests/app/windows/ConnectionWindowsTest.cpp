// The busy, error and duplicate-session windows.
#include <gtest/gtest.h>

#include "app/view/windows/SynchronizationWindow.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"
#include "tests/app/windows/WindowsWorld.h"

namespace windowstest {
namespace {

using app::SynchronizationWindowType;

class ConnectionWindowsTest : public WindowsTest {};

TEST_F(ConnectionWindowsTest, TheBusyWindowShowsItsKindsTextInBothLanguages) {
    struct Case {
        const char* language;
        // Kinds are shared objects told apart by address, so a case points at one instead of
        // copying it; the tests below compare getType() the same way.
        const SynchronizationWindowType* kind;
        const char* text;
    };
    for (const Case& c : {Case{"en", &SynchronizationWindowType::AUTHORIZATION, "Connecting..."},
                          Case{"en", &SynchronizationWindowType::SOCIAL_EXIT, "Disconnecting..."},
                          Case{"en", &SynchronizationWindowType::SERVER_INIT, "Connecting to server..."},
                          Case{"en", &SynchronizationWindowType::START_GAME, "Starting the game..."},
                          Case{"ru", &SynchronizationWindowType::SERVER_INIT, "Соединение с сервером..."},
                          Case{"ru", &SynchronizationWindowType::PURCHASE, "Соединение с Google Play..."}}) {
        // The language is set before the window is built, and each case closes its window, so the
        // next one starts from its own language and kind.
        useLanguage(c.language);
        manager->createSynchronizationWindow(*c.kind);
        EXPECT_EQ(textOf("text"), c.text);
        EXPECT_NE(manager->getTopWindow()->getWindowClip()->getChildByName("spinner"), nullptr);
        manager->closeSynchronizationWindow();
    }
}

TEST_F(ConnectionWindowsTest, ThirtyTicksWithoutAnswerTurnIntoTheNoConnectionErrorOverTheSamePicture) {
    manager->createSynchronizationWindow(SynchronizationWindowType::SERVER_INIT);
    // Taken while the busy window is still open, to be compared with the picture behind the error
    // window that replaces it.
    const auto picture = manager->getBackgroundImage();
    // Tests the limit from both sides: after 29 ticks the busy window still stands, and the
    // thirtieth replaces it.
    ticks(29);
    EXPECT_EQ(classNames(), std::vector<std::string>{"SynchronizationWindow"});
    ticks(1);
    EXPECT_EQ(classNames(), std::vector<std::string>{"ErrorWindow"});
    EXPECT_EQ(manager->getBackgroundImage(), picture);  // opened before the busy window closed
    EXPECT_EQ(textOf("title"), "Connection error");
    EXPECT_EQ(textOf("text"), "No connection or a weak signal.\nPlease, try later.");
    EXPECT_TRUE(sent("win_no_intrernet"));
}

TEST_F(ConnectionWindowsTest, RetryOpensAServerInitBusyWindowAndLogsInAgainOnce) {
    loggedIn();
    // True selects the service error with its own texts and its own event, unlike the connection
    // error that the timeout raises.
    manager->createErrorWindow(true);
    EXPECT_EQ(textOf("title"), "Error");
    EXPECT_EQ(textOf("text"), "Sorry, the service is temporary unavailable. Try again later.");
    EXPECT_EQ(labelOf("retry"), "Retry");
    EXPECT_TRUE(sent("win_server_error"));
    EXPECT_FALSE(controller->isSocketConnected());  // the error window closed the connection
    settle();
    // Counted after the first login, so that only logins caused by the retry add to it.
    const size_t logins = server->count("mobile_init");
    auto* error = manager->getTopWindow();
    // Both presses land before any frame runs, while the error window still exists. This is the
    // double tap that could start two logins.
    ASSERT_TRUE(gpu->touches().tap(*error->getWindowClip()->getChildByName("retry")));
    ASSERT_TRUE(gpu->touches().tap(*error->getWindowClip()->getChildByName("retry")));
    frame();
    frame();
    ASSERT_EQ(classNames(), std::vector<std::string>{"SynchronizationWindow"});
    EXPECT_EQ(&dynamic_cast<app::SynchronizationWindow*>(manager->windows()[0])->getType(),
              &SynchronizationWindowType::SERVER_INIT);
    // Waits for both conditions: the user must be initialised, and the server must have seen a
    // login beyond the earlier count.
    ASSERT_TRUE(pump([&] { return controller->isInitUser() && server->count("mobile_init") > logins; }));
    // The condition is never true, so this simply runs the loop for 300 ms. A second login
    // arriving late would be counted before the check below.
    testsupport::pumpUntil(
        loop, [] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(server->count("mobile_init"), logins + 1);  // the second press did nothing
}

TEST_F(ConnectionWindowsTest, RetryOverTheSplashShowsItAndOpensTheBusyWindow20msLater) {
    // Set before the retry, which takes a different path over the splash: it shows the splash
    // first and delays the busy window.
    splashOnScreen = true;
    manager->createErrorWindow(false);
    settle();
    // Cleared after the window has settled, so the single entry expected below can come only from
    // the retry.
    splashCalls.clear();
    tapPart("retry");
    EXPECT_EQ(splashCalls, std::vector<bool>{true});
    EXPECT_EQ(classNames(), std::vector<std::string>{"ErrorWindow"});
    // One millisecond past the 20 ms delay. Until then the error window stays, as the check before
    // this line shows.
    loop.advance(21);
    EXPECT_EQ(classNames(), std::vector<std::string>{"SynchronizationWindow"});
}

TEST_F(ConnectionWindowsTest, TheDuplicateWindowTakesTheSessionOverWithAStartGameBusyWindow) {
    useLanguage("ru");
    manager->createDuplicateWindow();
    EXPECT_EQ(textOf("title"), "Внимание!");
    EXPECT_EQ(labelOf("launch"), "Запустить");
    useLanguage("en");
    // The Russian window is closed first, so the next call builds a new one with English texts.
    manager->windows()[0]->closeWindow();
    manager->createDuplicateWindow();
    EXPECT_EQ(textOf("title"), "Attention!");
    EXPECT_EQ(labelOf("launch"), "Start");
    EXPECT_TRUE(sent("win_parallel_game"));
    settle();
    tapPart("launch");
    ASSERT_EQ(classNames(), std::vector<std::string>{"SynchronizationWindow"});
    // Taking the session over waits under START_GAME, while a retry after an error waits under
    // SERVER_INIT. The window's class is the same, so only its kind tells the two apart.
    EXPECT_EQ(&dynamic_cast<app::SynchronizationWindow*>(manager->windows()[0])->getType(),
              &SynchronizationWindowType::START_GAME);
}

}  // namespace
}  // namespace windowstest
