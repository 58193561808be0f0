// The windows manager's rules: open, stack, refuse, close, back key, the server-error wait and
// the web-view hold, on the real windows.
#include <gtest/gtest.h>

#include <functional>

#include "app/LocalDataManager.h"
#include "app/view/windows/ErrorWindow.h"
#include "app/view/windows/InfoWindow.h"
#include "app/view/windows/SynchronizationWindow.h"
#include "app/view/windows/kinds/GameCoinsInfoWindowType.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/kinds/SocialChoiceWindowType.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"
#include "tests/app/windows/WindowsWorld.h"

namespace windowstest {
namespace {

using app::GameCoinsInfoWindowType;
using app::InfoWindowType;
using app::SynchronizationWindowType;

// The using declarations make these members public, since the free helpers and the lambdas in the
// table are not members of the fixture and could not reach protected ones.
class WindowsManagerTest : public WindowsTest {
public:
    using lobbytest::LobbyTest::contextValid;
    using lobbytest::LobbyTest::view;
    using WindowsTest::manager;
    using WindowsTest::starts;
};

// What is open before the request, the request, and the windows afterwards (bottom up).
struct RefusalCase {
    const char* name;
    // May be empty, for a request made with no window open; the test then skips it.
    std::function<void(WindowsManagerTest&)> before;
    std::function<void(WindowsManagerTest&)> request;
    // Class names only, bottom up. Two info windows of different kinds look the same here, so the
    // number of entries is what shows whether the second one opened.
    std::vector<std::string> after;
};

class WindowsManagerRules : public WindowsManagerTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(WindowsManagerRules, OpensOrRefusesSilently) {
    const RefusalCase& c = GetParam();
    // The request has no such check and must be set in every row.
    if (c.before) c.before(*this);
    c.request(*this);
    EXPECT_EQ(classNames(), c.after);
}

// Passes the fixture's recording view, so calls made by the window can be read back afterwards.
void info(WindowsManagerTest& t, const InfoWindowType& k) { t.manager->createInfoWindow(k, t.view); }
void sync(WindowsManagerTest& t, const SynchronizationWindowType& k) { t.manager->createSynchronizationWindow(k); }
// False means no connection, as opposed to a server error. This form opens at once even over a
// busy window, and its signature lets the table use it directly as a "before" step.
void noInternet(WindowsManagerTest& t) { t.manager->createErrorWindow(false); }

std::vector<RefusalCase> refusalCases() {
    // An open error window turns away info, news and most busy windows, but a SERVER_INIT busy
    // window still goes on top of it. The validity of the context is read when the request is
    // made, so a row can switch it off in its "before" step.
    return {
        RefusalCase{"InfoOfTheSameKindAsTheFirst",
                    [](auto& t) { info(t, InfoWindowType::SOCIAL_LOGIN_ERROR_TYPE); },
                    [](auto& t) { info(t, InfoWindowType::SOCIAL_LOGIN_ERROR_TYPE); },
                    {"InfoWindow"}},
        RefusalCase{"InfoOfAnotherKindGoesOnTop",
                    [](auto& t) { info(t, InfoWindowType::SOCIAL_LOGIN_ERROR_TYPE); },
                    [](auto& t) { info(t, InfoWindowType::WHEEL_ERROR); },
                    {"InfoWindow", "InfoWindow"}},
        RefusalCase{"OnlyTheFirstInfoIsCompared",
                    [](auto& t) {
                        // The bottom info window is the login error and the second is the wheel
                        // error. A further wheel error is compared with the bottom one only,
                        // differs from it, and opens as a third window.
                        info(t, InfoWindowType::SOCIAL_LOGIN_ERROR_TYPE);
                        info(t, InfoWindowType::WHEEL_ERROR);
                    },
                    [](auto& t) { info(t, InfoWindowType::WHEEL_ERROR); },
                    {"InfoWindow", "InfoWindow", "InfoWindow"}},
        RefusalCase{"InfoWhileAnErrorWindowIsOpen",
                    noInternet,
                    [](auto& t) { info(t, InfoWindowType::OFFER_FAIL); },
                    {"ErrorWindow"}},
        RefusalCase{
            "ReconnectInfoAfterDoNotShowAgain",
            [](auto&) { app::LocalDataManager::save(app::LocalDataManager::KEY_SHOW_POP_UP_BET_CHANGE, rt::Value(1)); },
            [](auto& t) { info(t, InfoWindowType::GAME_RECONNECT_ERROR_TYPE); },
            {}},
        RefusalCase{"SecondBusyWindow",
                    [](auto& t) { sync(t, SynchronizationWindowType::AUTHORIZATION); },
                    [](auto& t) { sync(t, SynchronizationWindowType::SERVER_INIT); },
                    {"SynchronizationWindow"}},
        RefusalCase{"BusyWindowOverAnErrorWindow",
                    noInternet,
                    [](auto& t) { sync(t, SynchronizationWindowType::START_GAME); },
                    {"ErrorWindow"}},
        RefusalCase{"ServerInitBusyWindowOverAnErrorWindow",
                    noInternet,
                    [](auto& t) { sync(t, SynchronizationWindowType::SERVER_INIT); },
                    {"ErrorWindow", "SynchronizationWindow"}},
        RefusalCase{"BusyWindowWithoutAValidContext",
                    [](auto& t) { t.contextValid = false; },
                    [](auto& t) { sync(t, SynchronizationWindowType::SERVER_INIT); },
                    {}},
        RefusalCase{
            "SecondErrorWindow", noInternet, [](auto& t) { t.manager->createErrorWindow(true); }, {"ErrorWindow"}},
        RefusalCase{"DuplicateClosesTheBusyWindow",
                    [](auto& t) { sync(t, SynchronizationWindowType::START_GAME); },
                    [](auto& t) { t.manager->createDuplicateWindow(); },
                    {"DuplicateOpenWindow"}},
        RefusalCase{"SecondCoinsInfo",
                    [](auto& t) { t.manager->createGameCoinsInfoWindow(GameCoinsInfoWindowType::DIVIDE_1000); },
                    [](auto& t) { t.manager->createGameCoinsInfoWindow(GameCoinsInfoWindowType::DIVIDE_500000); },
                    {"GameCoinsInfoWindow"}},
        RefusalCase{"GameServicesWithoutCustomAvatars",
                    nullptr,
                    [](auto& t) { t.manager->createGameCenterWindow(nullptr, std::nullopt); },
                    {"GameCenterWindow"}},
        RefusalCase{
            "AvatarChoiceWithoutCustomAvatars", nullptr, [](auto& t) { t.manager->createAvatarChoiceWindows(); }, {}},
        RefusalCase{"DownloadWindowsDoNotRefuseEachOther",
                    [](auto& t) { t.manager->createSlotLoadWindow(t.starts, 5); },
                    [](auto& t) { t.manager->createSlotLoadWindow(t.starts, 6); },
                    {"LoadSlotWindow", "LoadSlotWindow"}},
        RefusalCase{"NewsWhileAnErrorWindowIsOpen",
                    noInternet,
                    [](auto& t) {
                        // One complete item is supplied, so that the refusal comes from the open
                        // error window and not from an empty list.
                        t.manager->createNewsWindows(
                            {app::News("1", app::LinkAction("shop"), "Go", "", "text", "title", rt::Value())}, nullptr);
                    },
                    {"ErrorWindow"}},
        RefusalCase{
            "SocialChoiceTwice",
            [](auto& t) { t.manager->createSocialChoiceWindow(app::SocialChoiceWindowType::DEFAULT); },
            [](auto& t) { t.manager->createSocialChoiceWindow(app::SocialChoiceWindowType::BONUS_AUTHORIZATION); },
            {"SocialChoiceWindow"}}};
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Table, WindowsManagerRules, ::testing::ValuesIn(refusalCases()),
                         [](const ::testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.name); });

TEST_F(WindowsManagerTest, TheLayerHoldsPictureOlderWindowsOverlayAndTheNewestWhichAloneTakesTouches) {
    // The first window hides the lobby's layer and puts a picture in its place, at the bottom of
    // the windows layer.
    info(*this, InfoWindowType::SOCIAL_LOGIN_ERROR_TYPE);
    EXPECT_FALSE(mainLayer->visible());
    EXPECT_TRUE(view.has("preparingToScreen"));
    info(*this, InfoWindowType::WHEEL_ERROR);
    manager->createGameCoinsInfoWindow(GameCoinsInfoWindowType::DIVIDE_800000);
    EXPECT_EQ(layerOrder(), (std::vector<std::string>{"background", "InfoWindow", "InfoWindow", "modalOverlay",
                                                      "GameCoinsInfoWindow"}));
    // This is a copy of the list but not of the windows: it keeps its three entries after one
    // closes, yet the pointer to a closed window must no longer be followed.
    const auto ws = manager->windows();
    EXPECT_FALSE(ws[0]->getTouchable());
    EXPECT_FALSE(ws[1]->getTouchable());
    EXPECT_TRUE(ws[2]->getTouchable());
    EXPECT_DOUBLE_EQ(manager->getModalOverlay()->alpha(), app::WindowsManager::OVERLAY_ALPHA);
    // A window that moved its own container is put back by the next refresh.
    windowsLayer->setChildIndex(ws[0]->getWindowClip(), windowsLayer->numChildren() - 1);
    // The refresh restores the layer from the manager's own list, so the order of opening wins
    // over any order a window gave itself.
    manager->refreshTouchableWindows();
    EXPECT_EQ(layerOrder().back(), "GameCoinsInfoWindow");
    EXPECT_EQ(layerOrder()[layerOrder().size() - 2], "modalOverlay");
    // With the newest gone, the overlay drops one place to sit under the second info window, which
    // takes touches again. Five children become four.
    ws[2]->closeWindow();
    EXPECT_EQ(layerOrder(), (std::vector<std::string>{"background", "InfoWindow", "modalOverlay", "InfoWindow"}));
    EXPECT_TRUE(manager->windows().back()->getTouchable());
}

TEST_F(WindowsManagerTest, ClosingTheLastWindowGivesTheLobbyBackAndFreesTheWindowAfterTheDispatch) {
    info(*this, InfoWindowType::OFFER_FAIL);
    // The slide must be over before the tap, or the button would still be moving.
    settle();
    ASSERT_NE(manager->getBackgroundImage(), nullptr);
    std::weak_ptr<bool> token;
    tapPart("ok");
    EXPECT_TRUE(manager->windows().empty());
    EXPECT_TRUE(mainLayer->visible());
    // Picture and overlay exist only while a window is open. Dropping them here makes the next
    // first window take a fresh picture instead of showing an old one.
    EXPECT_EQ(manager->getBackgroundImage(), nullptr);
    EXPECT_EQ(manager->getModalOverlay(), nullptr);
    EXPECT_TRUE(layerOrder().empty());
    EXPECT_EQ(splashCalls.back(), true);  // the splash comes back while it exists
    // The next first window takes a new picture.
    info(*this, InfoWindowType::OFFER_FAIL);
    EXPECT_NE(manager->getBackgroundImage(), nullptr);
}

TEST_F(WindowsManagerTest, TheBackKeyReachesOnlyTheTopWindowAndTheBusyKindsIgnoreIt) {
    info(*this, InfoWindowType::OFFER_FAIL);
    info(*this, InfoWindowType::WHEEL_ERROR);
    manager->doBackButtonRules();
    ASSERT_EQ(manager->windows().size(), 1u);
    // Both windows have the same class, so the kind's address is what proves that the upper one
    // closed and the lower one stayed.
    EXPECT_EQ(&dynamic_cast<app::InfoWindow*>(manager->windows()[0])->getType(), &InfoWindowType::OFFER_FAIL);
    manager->doBackButtonRules();
    EXPECT_TRUE(manager->windows().empty());
    // Windows from earlier rounds are not cleared away, so the count is taken anew after each
    // opening and compared with itself after the back key.
    for (auto open : std::vector<std::function<void()>>{
             [&] { sync(*this, SynchronizationWindowType::SERVER_INIT); }, [&] { manager->createDuplicateWindow(); },
             [&] { manager->createSlotLoadWindow(starts, 3); }, [&] { noInternet(*this); }}) {
        open();
        const size_t n = manager->windows().size();
        manager->doBackButtonRules();
        EXPECT_EQ(manager->windows().size(), n) << classNames().back();
    }
}

TEST_F(WindowsManagerTest, AServerErrorBehindABusyWindowWaitsFiveSecondsAndNeedsTheBusyWindowStill) {
    sync(*this, SynchronizationWindowType::SERVER_INIT);
    manager->createErrorWindow(true);
    // The two steps stop on either side of the limit: 4999 ms is too early and 5001 ms is past it,
    // which avoids depending on what happens at exactly 5000.
    loop.advance(4999);
    EXPECT_EQ(classNames(), std::vector<std::string>{"SynchronizationWindow"});
    loop.advance(2);
    EXPECT_EQ(classNames(), (std::vector<std::string>{"SynchronizationWindow", "ErrorWindow"}));
    EXPECT_TRUE(dynamic_cast<app::ErrorWindow*>(manager->windows()[1])->isServerError());

    // A new manager on an empty layer separates the second case from the windows left by the
    // first.
    manager.reset();
    makeManager();
    sync(*this, SynchronizationWindowType::SERVER_INIT);
    manager->createErrorWindow(true);
    // The busy window closes before the wait is over. When the time comes there is nothing left
    // for the error to replace, so it is dropped; 6000 ms is well past the limit.
    manager->closeSynchronizationWindow();
    loop.advance(6000);
    EXPECT_TRUE(manager->windows().empty());
    // No connection: at once.
    sync(*this, SynchronizationWindowType::SERVER_INIT);
    manager->createErrorWindow(false);
    EXPECT_EQ(classNames().back(), "ErrorWindow");
}

TEST_F(WindowsManagerTest, WindowsAskedForWhileAWebViewIsOpenComeAfterItFirstRequestedOnTop) {
    manager->createWebViewWindow("https://web.example/page", nullptr);
    // The network controller is dereferenced on the next line and appears only after the loop has
    // run for a while.
    ASSERT_TRUE(pump([&] { return controller->getNetworkController() != nullptr; }));
    manager->createSettingWindow(*controller->getNetworkController(), *controller->getNotificationController());
    manager->createGameCoinsInfoWindow(GameCoinsInfoWindowType::DIVIDE_1000);
    EXPECT_EQ(classNames(), std::vector<std::string>{"WebViewWindow"});
    // Held windows are already made but not on the layer, which is why they are missing from the
    // class names and, further down, still have the show id -1.
    EXPECT_EQ(manager->heldWindows().size(), 2u);
    // A kind that is held counts as open.
    manager->createGameCoinsInfoWindow(GameCoinsInfoWindowType::DIVIDE_500000);
    EXPECT_EQ(manager->heldWindows().size(), 2u);
    EXPECT_EQ(manager->heldWindows()[0]->getShowId(), -1);
    // The close itself releases the held windows, without any loop time. Settings were asked for
    // first and must end on top, so the later coins window lies below: the list reads coins,
    // settings from the bottom up.
    manager->windows()[0]->closeWindow();
    EXPECT_EQ(classNames(), (std::vector<std::string>{"GameCoinsInfoWindow", "SettingWindow"}));
    EXPECT_TRUE(manager->heldWindows().empty());
}

TEST_F(WindowsManagerTest, AnInfoRequestWaitsBehindAnOpenWebViewThatOnlyThePlayerCloses) {
    int closed = 0;
    manager->createWebViewWindow("https://web.example/page", [&] { ++closed; });
    info(*this, InfoWindowType::OFFER_FAIL);
    // This request leaves the player's page open and its callback uncalled. The info window
    // therefore stays held until the back key closes the page.
    manager->closeWebView();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(classNames(), std::vector<std::string>{"WebViewWindow"});
    EXPECT_EQ(manager->heldWindows().size(), 1u);
    // One key press does both things in turn: it closes the page, which runs the callback once,
    // and that lets the held info window open.
    manager->doBackButtonRules();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(classNames(), std::vector<std::string>{"InfoWindow"});
}

TEST_F(WindowsManagerTest, TheNoConnectionCleanUpClosesInfoDuplicateAndCoinsWindowsOnly) {
    info(*this, InfoWindowType::OFFER_FAIL);
    // The window that must survive is second of four, so the clean-up has to remove entries on
    // both sides of it without losing its place in the list.
    manager->createTournamentRulesWindows();
    info(*this, InfoWindowType::WHEEL_ERROR);
    manager->createGameCoinsInfoWindow(GameCoinsInfoWindowType::DIVIDE_1000);
    manager->closeNotInternetWindows();
    EXPECT_EQ(classNames(), std::vector<std::string>{"TournamentRulesWindows"});
    // The duplicate window is tried in a separate round, on top of the survivor, which must
    // outlast this clean-up too.
    manager->createDuplicateWindow();
    manager->closeNotInternetWindows();
    EXPECT_EQ(classNames(), std::vector<std::string>{"TournamentRulesWindows"});
}

TEST_F(WindowsManagerTest, TickWindowsAreOnTheOneSecondTickWhileOpen) {
    sync(*this, SynchronizationWindowType::SERVER_INIT);
    auto* w = dynamic_cast<app::SynchronizationWindow*>(manager->windows()[0]);
    ASSERT_NE(w, nullptr);
    // The create id is joined to the class name, which keeps the ids of two windows of the same
    // class apart.
    EXPECT_EQ(w->getId(), "SynchronizationWindow" + w->getCreateId());
    // The time is read before the ticks and only the difference is checked, so the length of the
    // countdown may change without breaking the test: three ticks take off three seconds.
    const int before = w->getTimeLeft();
    ticks(3);
    EXPECT_EQ(w->getTimeLeft(), before - 3);
    ASSERT_NE(controller->getShopController(), nullptr);
    // A busy window does not turn the shop away; it opens above.
    manager->createShopWindow(*controller->getShopController());
    EXPECT_EQ(classNames().back(), "ShopWindow");
}

}  // namespace
}  // namespace windowstest
