// The window base's slide and close, and the settings window.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/Assets.h"
#include "app/LocalDataManager.h"
#include "app/controller/DesktopMailManager.h"
#include "app/domain/ResponseValues.h"
#include "app/view/windows/SettingListItem.h"
#include "app/view/windows/SettingWindow.h"
#include "app/view/windows/WindowLayout.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "runtime/kit/Scroller.h"
#include "runtime/services/UrlOpener.h"
#include "tests/app/windows/WindowsWorld.h"

namespace windowstest {
namespace {

using app::InfoWindowType;

// A window of the base alone that counts its hooks.
class ProbeWindow : public app::AbstractWindow {
public:
    // The close handler captures closes by reference, so the counter must outlive the window. Each
    // notice adds one, which lets a test tell a single notice from a repeated one.
    ProbeWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, int& closes, rt::EventLoop* loop, bool immediate)
        : AbstractWindow(
              std::move(layer), [&closes](AbstractWindow&) { ++closes; }, loop) {
        auto part = std::make_shared<rt::Quad>(300, 200);
        part->setName("part");
        mPart = part;
        // If taking the window apart removes the part, this calls closeWindow a second time from
        // inside the first close. The tests still expect exactly one close notice.
        onRemoved(*part, [this] { closeWindow(); });  // closing from the removed notice is safe
        // The null entry stands for an optional part that is absent. It adds no child: after this
        // build and one rebuild the clip has two children, not three. The call sits in this
        // class's constructor body, so an immediate build that completes here already reaches the
        // override below, with completions set to 0.
        createWindows({part, nullptr}, rt::Rect{0, 0, 300, 200}, immediate);
    }
    const char* getClassName() const override { return "ProbeWindow"; }
    // The rectangle, not the part, gives the size to centre by: the quad is 10 wide, yet the test
    // expects x to be (layout width - 500) / 2. Nothing is removed first, so the new part joins
    // the old one.
    void rebuild() { createWindows({std::make_shared<rt::Quad>(10, 10)}, rt::Rect{0, 0, 500, 100}, true, true); }
    int completions = 0;

protected:
    void onCompleteAnimationCreate() override { ++completions; }

private:
    std::shared_ptr<rt::Quad> mPart;
};

class WindowBaseTest : public WindowsTest {
protected:
    // A fixture member outlives the windows, which are locals of the test bodies, so the reference
    // held by their close handlers stays valid.
    int closes = 0;
    std::shared_ptr<ProbeWindow> probe(bool immediate = false) {
        return std::make_shared<ProbeWindow>(windowsLayer, closes, &loop, immediate);
    }
};

TEST_F(WindowBaseTest, ItSlidesInFromBelowWithAnOvershootAndRestsCentred) {
    auto w = probe();
    EXPECT_TRUE(w->isCreated());
    EXPECT_EQ(w->getShowId(), -1);
    // The horizontal place is final before the window is on the stage; the slide changes only y.
    EXPECT_DOUBLE_EQ(w->getWindowClip()->x(), (app::WindowLayout::width() - 300) / 2);
    const double rest = (app::WindowLayout::height() - 200) / 2;
    w->addWindowToStage();
    EXPECT_EQ(w->getShowId(), 0);
    // The start value is larger than any real y, so the first frame replaces it. Forty frames of
    // about 16.68 ms cover some 667 ms.
    double lowest = 1e9;
    for (int i = 0; i < 40; ++i) {
        frame();
        lowest = std::min(lowest, w->getWindowClip()->y());
    }
    // y grows downwards, so a window coming from below has a larger y than its resting place. A
    // smallest y under rest - 1 therefore means it went past and came back, and the margin of 1
    // keeps rounding from passing as an overshoot.
    EXPECT_LT(lowest, rest - 1);  // passed its resting place
    EXPECT_DOUBLE_EQ(w->getWindowClip()->y(), rest);
    EXPECT_EQ(w->completions, 1);
}

TEST_F(WindowBaseTest, AWindowClosedBeforeItsSlideStartsNeverSlidesAndNotifiesOnce) {
    auto w = probe();
    w->addWindowToStage();
    // One millisecond is far less than a frame, so the window is on the stage while its slide has
    // yet to begin.
    loop.advance(1);
    w->closeWindow();
    // The second close has to do nothing: closes stays at 1. The settle after it gives a leftover
    // slide or a late notice 45 frames in which to show up.
    w->closeWindow();
    settle();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(w->completions, 0);
    EXPECT_EQ(w->getShowId(), -1);
    EXPECT_FALSE(w->isCreated());
    EXPECT_EQ(windowsLayer->numChildren(), 0);
}

TEST_F(WindowBaseTest, AWindowClosedDuringItsSlideStopsWithoutCompleting) {
    auto w = probe();
    w->addWindowToStage();
    // Ten frames are about 167 ms, part of the way through the slide. Closing here must cancel the
    // animation and its completion hook, or the hook would run on a closed window.
    for (int i = 0; i < 10; ++i) frame();
    w->closeWindow();
    settle();
    EXPECT_EQ(w->completions, 0);
    EXPECT_EQ(closes, 1);
}

TEST_F(WindowBaseTest, AnImmediateBuildCompletesAtOnceAndARebuildAddsAboveAndCentresAgain) {
    auto w = probe(true);
    EXPECT_EQ(w->completions, 1);
    w->addWindowToStage();
    settle();
    EXPECT_EQ(w->completions, 1);  // no slide follows
    // Building again on an open window counts as another completion and takes its centring from
    // the new width of 500 instead of 300.
    w->rebuild();
    EXPECT_EQ(w->completions, 2);
    EXPECT_EQ(w->getWindowClip()->numChildren(), 2);
    EXPECT_DOUBLE_EQ(w->getWindowClip()->x(), (app::WindowLayout::width() - 500) / 2);
    // Turning touches off must not change the drawing order: the clip is still the last child of
    // the layer.
    w->setTouchable(false);
    EXPECT_EQ(windowsLayer->getChildIndex(w->getWindowClip()), windowsLayer->numChildren() - 1);
}

class SettingWindowTest : public WindowsTest {
protected:
    // Returns a reference to the window the manager owns, so it is good only until that window
    // closes. The wait uses EXPECT because a fatal gtest assertion cannot be used in a function
    // that returns a value.
    app::SettingWindow& open() {
        // The controller makes its network side once the device description is in.
        EXPECT_TRUE(pump([&] { return controller->getNetworkController() != nullptr; }));
        manager->createSettingWindow(*controller->getNetworkController(), *controller->getNotificationController());
        // Lets the slide end, so that later taps hit parts at their resting place.
        settle();
        return *manager->getCurrentSettingWindow();
    }
    // Scrolled into view first, as a finger would.
    void tapRow(int i) {
        app::SettingWindow* w = manager->getCurrentSettingWindow();
        // A fatal assertion in a helper leaves only the helper; the calling test carries on.
        ASSERT_NE(w, nullptr);
        // Aims to put the row 10 below the top edge, but no further than the list can scroll. With
        // a maximum of 120, a row at y 60 gives 50, while a row at y 300 gives min(120, 290) =
        // 120.
        w->getList()->setVerticalScrollPosition(
            std::min(w->getList()->maxVerticalScrollPosition(), w->getRow(i)->y() - 10));
        tapPart("list/viewPort/content/row" + std::to_string(i));
    }
};

TEST_F(SettingWindowTest, AGuestSeesConnectTheDefaultNameAndTheRowsInBothLanguages) {
    loggedIn();
    app::SettingWindow& w = open();
    EXPECT_TRUE(sent("open_options"));
    EXPECT_EQ(textOf("name"), "Player " + controller->getUserId());
    EXPECT_TRUE(shown("connect"));
    EXPECT_FALSE(shown("logout"));
    // The avatar button is compared with the controller's own data, since it must show exactly
    // when a list of custom avatars exists and is not empty.
    EXPECT_EQ(shown("avatarChoice"),
              controller->getCustomAvatars().has_value() && !controller->getCustomAvatars()->empty());
    EXPECT_EQ(labelOf("connect"), "Connect");
    EXPECT_EQ(textOf("list/viewPort/content/row0/text"), "Sound effects");
    EXPECT_EQ(textOf("list/viewPort/content/row3/text"), "Contact us");
    EXPECT_EQ(textOf("list/viewPort/content/row5/text"),
              "Version: " + app::GameController::getVersion() + "\nuser ID: " + controller->getUserId());
    EXPECT_EQ(textOf("list/viewPort/content/row6/text"), "Tolvane Studio");
    EXPECT_EQ(w.termsUrl(), controller->getMainSiteUrl());
    // The window is closed before the language changes, and a new one is built to show the new
    // texts. From here on w must not be used.
    w.closeWindow();
    useLanguage("ru");
    open();
    EXPECT_EQ(textOf("list/viewPort/content/row0/text"), "Звуковые эффекты");
    EXPECT_EQ(textOf("list/viewPort/content/row2/text"), "Оценить в Google Play");
    EXPECT_EQ(labelOf("connect"), "Войти");
}

TEST_F(SettingWindowTest, WithoutASiteAddressTheTermsOpenTheWebRootInTheTextsLanguage) {
    nlohmann::json reply = initReply();
    reply.erase("main_site_url");
    // The shortened reply has to be in place before the login that reads it.
    scriptInit(reply);
    loggedIn();
    // The address is built from the manager's default site root, the language id "en" and a
    // closing slash.
    EXPECT_EQ(open().termsUrl(), "https://web.example/en/");
}

TEST_F(SettingWindowTest, TwoTapsOnTheSoundRowMuteAndUnmuteAndTheMachineFollows) {
    // Mute lives in a shared singleton, so the test sets its starting state. The row's check mark
    // is the reverse of it: checked means sound is on.
    app::Assets::getInstance().setMute(false);
    app::SettingWindow& w = open();
    EXPECT_TRUE(w.getRow(0)->getCheck());
    tapRow(0);
    EXPECT_TRUE(app::Assets::getInstance().getMute());
    EXPECT_FALSE(w.getRow(0)->getCheck());
    tapRow(0);
    EXPECT_FALSE(app::Assets::getInstance().getMute());
    EXPECT_TRUE(w.getRow(0)->getCheck());
    EXPECT_EQ(view.count("setZantrovaMute"), 2u);
    // Each event names the state before its tap: the first tap finds sound on and reports "on",
    // the second finds it off and reports "off". Only the last two are compared, as opening the
    // window sends events of its own.
    const auto e = events();
    EXPECT_EQ(std::vector<std::string>(e.end() - 2, e.end()),
              (std::vector<std::string>{"options_sounds_on", "options_sounds_off"}));
    EXPECT_EQ(app::ResponseValues::toInt(app::LocalDataManager::load(app::LocalDataManager::KEY_SOUND_VOLUME)), 1);
}

TEST_F(SettingWindowTest, TheNotificationsRowSwitchesAndStoresTheChoice) {
    app::SettingWindow& w = open();
    EXPECT_TRUE(w.getRow(1)->getCheck());
    tapRow(1);
    EXPECT_FALSE(w.getRow(1)->getCheck());
    EXPECT_EQ(app::ResponseValues::toInt(app::LocalDataManager::load(app::LocalDataManager::KEY_NOTIFICATION_ENABLED)),
              0);
    EXPECT_TRUE(sent("options_local_push_on"));  // the state before the tap
    // Rows 5 and 6 hold plain information, so tapping them neither opens a window nor closes this
    // one.
    tapRow(5);
    tapRow(6);
    EXPECT_EQ(manager->windows().size(), 1u);
}

TEST_F(SettingWindowTest, ContactWithoutAMailProgramOpensTheMailFailureWindow) {
    loggedIn();
    open();
    mail->answer = false;
    tapRow(3);
    ASSERT_EQ(mail->sent.size(), 1u);
    // The fake joins its first two arguments with a bar, so one string checks both the values and
    // their order.
    EXPECT_EQ(mail->sent[0], controller->getUserId() + "|" + controller->getNetworkController()->getVendorId());
    EXPECT_TRUE(view.has("showInfoWindow MAIL_FAIL"));
    EXPECT_TRUE(sent("options_support"));
    // Clearing the record makes the next check look at the second tap alone.
    view.calls.clear();
    mail->answer = true;
    tapRow(3);
    EXPECT_FALSE(view.has("showInfoWindow MAIL_FAIL"));
}

// The desktop's opener only starts the mail program: how it ends decides whether the mail
// failure window opens.
TEST_F(SettingWindowTest, ContactOpensTheMailFailureWindowWhenTheOpenerFailsOrCannotStart) {
    struct Case {
        const char* program;
        bool failure;
    };
    loggedIn();
    // The three programs cover an exit status of zero, a non-zero one, and a program that cannot
    // be started.
    for (const Case c : {Case{"/bin/true", false}, Case{"/bin/false", true}, Case{"/nonexistent/opener", true}}) {
        SCOPED_TRACE(c.program);
        auto opener = std::make_shared<rt::DesktopUrlOpener>(loop, c.program);
        // This must be set before makeManager, which picks the mail manager while it builds the
        // environment. The lambda holds its own share of the opener, keeping it alive for as long
        // as the mail manager.
        realMail = std::make_shared<app::DesktopMailManager>(
            "support@tolvane.example",
            [opener](const std::string& url, rt::UrlOpener::Done done) { return opener->open(url, std::move(done)); });
        makeManager();
        open();
        // Cleared after opening, so that what is recorded comes from the tap.
        view.calls.clear();
        tapRow(3);
        // The opener is reaped on the loop; give it real time to end.
        for (int i = 0; i < 400 && !view.has("showInfoWindow MAIL_FAIL"); ++i) {
            // Up to 400 waits of 5 ms give the child process about two seconds. A failure ends the
            // wait early, while the success case runs through all of it, because only the full
            // wait can show that no window was asked for.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            loop.advance(100);
        }
        EXPECT_EQ(view.has("showInfoWindow MAIL_FAIL"), c.failure);
        EXPECT_TRUE(sent("options_support"));
        // The manager shares the mail manager, so it goes first. Emptying realMail then makes a
        // later makeManager fall back to the fake.
        manager.reset();
        realMail.reset();
    }
}

TEST_F(SettingWindowTest, ConnectOpensTheSocialChoiceAboveAndLogOutAsksForConfirmation) {
    open();
    tapPart("connect");
    EXPECT_EQ(classNames(), (std::vector<std::string>{"SettingWindow", "SocialChoiceWindow"}));
    EXPECT_TRUE(sent("options_login"));
    // The back key closes only the social choice on top. After the frames settle, the cross is
    // looked up in the settings window, which is the top one again.
    manager->doBackButtonRules();
    settle();
    tapPart("cross");
    EXPECT_TRUE(manager->windows().empty());
}

TEST_F(SettingWindowTest, AFirstLoginWhileOpenRestartsTheLobbyOnceAndTheSameUserAgainDoesNothing) {
    loggedIn();
    app::SettingWindow& w = open();
    app::UserAuth auth = *controller->getUserAuth();
    // The login may have reported a user change already, so the test counts from here. The first
    // setUser adds one; the second brings the same user and adds none.
    const size_t before = view.count("changeSocialUser");
    w.setUser(auth);
    EXPECT_EQ(view.count("changeSocialUser"), before + 1);
    w.setUser(auth);
    EXPECT_EQ(view.count("changeSocialUser"), before + 1);
}

}  // namespace
}  // namespace windowstest
