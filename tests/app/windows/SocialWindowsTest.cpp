// The social choice window and the web-view window in the windows manager.
#include <gtest/gtest.h>

#include "app/controller/SocialNetwork.h"
#include "app/view/windows/SocialChoiceWindow.h"
#include "app/view/windows/WebViewWindow.h"
#include "app/view/windows/kinds/GameCoinsInfoWindowType.h"
#include "app/view/windows/kinds/SocialChoiceWindowType.h"
#include "runtime/kit/ImageButton.h"
#include "runtime/services/WebView.h"
#include "tests/app/windows/WindowsWorld.h"

namespace windowstest {
namespace {

using app::SocialChoiceWindowType;

const std::string kOkId = "1200000042";

// A web view that loads nothing and fails when the test says.
class FakeWebView : public rt::WebView {
public:
    explicit FakeWebView(int& disposals) : disposals_(disposals) {}
    std::vector<std::string> loads;
    void loadURL(const std::string& url) override { loads.push_back(url); }
    void stop() override {}
    void dispose() override { ++disposals_; }
    const std::string& location() const override { return location_; }
    const std::string& title() const override { return title_; }
    void fail(const std::string& text, const std::string& location) {
        dispatchEventWith(ERROR, false, rt::WebViewError{text, location, rt::WebView::ERROR_UNSUPPORTED_SCHEME});
    }
    void complete(std::string location, std::string title) {
        location_ = std::move(location);
        title_ = std::move(title);
        dispatchEventWith(COMPLETE);
    }

private:
    int& disposals_;
    std::string location_, title_;
};

class SocialWindowsTest : public WindowsTest {
protected:
    std::vector<std::string> opened;
    FakeWebView* webView = nullptr;
    int disposals = 0;

    void SetUp() override {
        WindowsTest::SetUp();
        app::WindowsManager::Environment env;
        env.defaultSiteUrl = "https://web.example/";
        env.loop = &loop;
        env.openUrl = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        env.makeWebView = [this] {
            auto w = std::make_unique<FakeWebView>(disposals);
            webView = w.get();
            return w;
        };
        env.okAppId = kOkId;
        manager = std::make_unique<app::WindowsManager>(nullptr, windowsLayer, mainLayer, view, *controller, env);
    }
    void TearDown() override {
        app::SocialNetwork::reset();
        WindowsTest::TearDown();
    }
    app::SocialChoiceWindow* choice() { return dynamic_cast<app::SocialChoiceWindow*>(manager->getTopWindow()); }
};

TEST_F(SocialWindowsTest, AnOrdinaryChoiceOffersThreeNetworksAndEachStartsOneLoginAndCloses) {
    struct Case {
        const char* button;
        const app::SocialNetwork* network;
    };
    for (const Case c : {Case{"ok", &app::SocialNetwork::OK}, Case{"fb", &app::SocialNetwork::FB},
                         Case{"vk", &app::SocialNetwork::VK}}) {
        analytics->sent.clear();
        manager->createSocialChoiceWindow(SocialChoiceWindowType::DEFAULT);
        settle();
        ASSERT_NE(choice(), nullptr);
        EXPECT_EQ(textOf("title"), "Authorization");
        EXPECT_EQ(textOf("prompt"), "Connect to social network.");
        for (const char* b : {"ok", "fb", "vk"}) EXPECT_TRUE(shown(b)) << b;
        EXPECT_LT(choice()->okButton()->x() + choice()->okButton()->width(), choice()->fbButton()->x());
        EXPECT_LT(choice()->fbButton()->x() + choice()->fbButton()->width(), choice()->vkButton()->x());
        // The row stands inside the window's frame.
        const double w = choice()->getWindowClip()->getChildByName("background")->width();
        EXPECT_GE(choice()->okButton()->x(), 20);
        EXPECT_LE(choice()->vkButton()->x() + choice()->vkButton()->width(), w - 20);
        tapPart(c.button);
        EXPECT_TRUE(classNames().empty()) << c.button;
        EXPECT_EQ(controller->getSocialController()->getLastUseSocialNetwork(), c.network);
        EXPECT_FALSE(controller->getSocialController()->isLoginForBonus);
        const auto e = events();
        EXPECT_EQ(std::count(e.begin(), e.end(), "login_social" + c.network->getId()), 1);
    }
}

TEST_F(SocialWindowsTest, TheBonusChoiceOffersOkAndFacebookCentredAndLogsInForTheBonus) {
    manager->createSocialChoiceWindow(SocialChoiceWindowType::DEFAULT);
    settle();
    const double okX = choice()->okButton()->x(), fbX = choice()->fbButton()->x();
    choice()->closeWindow();
    manager->createSocialChoiceWindow(SocialChoiceWindowType::BONUS_AUTHORIZATION);
    settle();
    EXPECT_EQ(textOf("prompt"), "Log in to get Bonus:");
    EXPECT_FALSE(shown("vk"));
    const double half = (fbX - okX) / 2;
    EXPECT_DOUBLE_EQ(choice()->okButton()->x(), okX + half);
    EXPECT_DOUBLE_EQ(choice()->fbButton()->x(), fbX + half);
    // The pair's middle is the window's middle, where the three stood.
    const double w = choice()->getWindowClip()->getChildByName("background")->width();
    EXPECT_NEAR((choice()->okButton()->x() + choice()->fbButton()->x() + choice()->fbButton()->width()) / 2, w / 2, 1);
    tapPart("ok");
    EXPECT_EQ(controller->getSocialController()->getLastUseSocialNetwork(), &app::SocialNetwork::OK);
    EXPECT_TRUE(sent("login_socialcm"));
    // A second choice window waits for the first to close.
    manager->createSocialChoiceWindow(SocialChoiceWindowType::DEFAULT);
    manager->createSocialChoiceWindow(SocialChoiceWindowType::DEFAULT);
    EXPECT_EQ(classNames(), std::vector<std::string>{"SocialChoiceWindow"});
}

TEST_F(SocialWindowsTest, ThePrivacyBandOpensThePrivacyPageEachTimeAndTheWindowStays) {
    manager->createSocialChoiceWindow(SocialChoiceWindowType::DEFAULT);
    settle();
    tapPart("privacy");
    tapPart("privacy");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://web.example/en/privacy", "https://web.example/en/privacy"}));
    EXPECT_EQ(classNames(), std::vector<std::string>{"SocialChoiceWindow"});
    struct Case {
        const char* site;
        const char* language;
        const char* url;
    };
    for (const Case c :
         {Case{"", "en", "https://web.example/en/privacy"}, Case{"", "ru", "https://web.example/ru/privacy"},
          Case{"https://site.example/", "en", "https://site.example/privacy"}}) {
        useLanguage(c.language);
        app::SocialChoiceWindow w(
            windowsLayer, [](app::AbstractWindow&) {}, nullptr, SocialChoiceWindowType::DEFAULT, *controller, c.site,
            "https://web.example/");
        EXPECT_EQ(w.privacyUrl(), c.url) << c.site << c.language;
        w.closeWindow();
    }
}

TEST_F(SocialWindowsTest, TheWebViewHandsOnlyTheOkReturnAddressOfAnErrorsLocationToTheSystem) {
    manager->createWebViewWindow("http://127.0.0.1:1/ok/oauth/authorize?x=1", nullptr);
    settle();
    ASSERT_NE(webView, nullptr);
    EXPECT_EQ(webView->loads, std::vector<std::string>{"http://127.0.0.1:1/ok/oauth/authorize?x=1"});
    webView->complete("http://127.0.0.1:1/ok/oauth/authorize?x=1", "OK sign-in");
    EXPECT_EQ(textOf("pageTitle"), "OK sign-in");
    const std::string own = "ok" + kOkId + "://authorize#access_token=t&state=s";
    struct Case {
        const char* name;
        std::string text, location;
        bool handed;
    };
    const std::vector<Case> cases = {
        {"our return address", "cannot load " + own, own, true},
        {"the id inside a web address", "cannot load", "https://evil.example/?next=ok" + kOkId + "://authorize", false},
        {"the address only in the text", "cannot load " + own, "https://evil.example/", false},
        {"a scheme that only contains the id", "x", "xok" + kOkId + "://authorize", false},
        {"a longer id", "x", "ok" + kOkId + "7://authorize", false},
        {"another letter case", "x", "OK" + kOkId + "://authorize", false},
        {"a javascript address", "x", "javascript:ok" + kOkId, false},
        {"no location", own, "", false},
    };
    for (const Case& c : cases) {
        opened.clear();
        webView->fail(c.text, c.location);
        EXPECT_EQ(opened.size(), c.handed ? 1u : 0u) << c.name;
        if (c.handed) {
            EXPECT_EQ(opened[0], c.location);
        }
        EXPECT_EQ(classNames(), std::vector<std::string>{"WebViewWindow"}) << c.name;
    }
    EXPECT_FALSE(app::WebViewWindow::isReturnAddress(own, ""));
}

TEST_F(SocialWindowsTest, TheAddressLineShowsNoTokenCodeOrSecretThatAnAddressCarries) {
    struct Case {
        const char* name;
        std::string url, shown;
    };
    const std::string own = "ok" + kOkId + "://authorize";
    const std::vector<Case> cases = {
        {"a plain page", "https://web.example/page", "https://web.example/page"},
        {"harmless parameters stay", "https://web.example/a?x=1&layout=m", "https://web.example/a?x=1&layout=m"},
        {"the sign-in's answer in the fragment", own + "#access_token=T0KEN&session_secret_key=S3CRET&state=N", own},
        {"a code and a state in the query", "https://web.example/cb?code=C0DE&state=N&lang=en",
         "https://web.example/cb?lang=en"},
        {"names in another letter case", "https://web.example/cb?Access_Token=T0KEN&SIG=S1G&x=1",
         "https://web.example/cb?x=1"},
        {"an encoded name", "https://web.example/cb?access%5Ftoken=T0KEN", "https://web.example/cb"},
        {"only secrets: no query left", "https://web.example/cb?token=T0KEN&refresh_token=R", "https://web.example/cb"},
        {"a user and password before the host", "https://user:PASSW0RD@web.example/p?q=1#f",
         "https://web.example/p?q=1"},
        {"a value without a name", "https://web.example/p?=T0KEN&&a", "https://web.example/p?a"},
        {"an error's address", own + "?error=access_denied", own + "?error=access_denied"},
        {"no address", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(app::WebViewWindow::shownAddress(c.url), c.shown) << c.name;

    // In the window: the address given, the redirects, the loaded page and the error's location.
    manager->createWebViewWindow("https://web.example/start?code=C0DE&x=1#access_token=T0KEN", nullptr);
    settle();
    ASSERT_NE(webView, nullptr);
    EXPECT_EQ(webView->loads, std::vector<std::string>{"https://web.example/start?code=C0DE&x=1#access_token=T0KEN"})
        << "the page itself is loaded as given";
    EXPECT_EQ(textOf("pageAddress"), "https://web.example/start?x=1");
    EXPECT_EQ(textOf("pageTitle"), "web.example") << "the site's host until a page has loaded";
    EXPECT_TRUE(shown("spinner")) << "it turns while the page loads";
    const std::string moved = "https://web.example/next?access_token=T0KEN";
    webView->dispatchEventWith(rt::WebView::LOCATION_CHANGE, false, moved);
    EXPECT_EQ(textOf("pageAddress"), "https://web.example/next");
    webView->complete("https://web.example/done#state=N", "Done");
    EXPECT_EQ(textOf("pageAddress"), "https://web.example/done");
    EXPECT_EQ(textOf("pageTitle"), "Done");
    EXPECT_FALSE(shown("spinner"));
    webView->complete("https://other.example:8443/untitled?code=C0DE", "");
    EXPECT_EQ(textOf("pageTitle"), "other.example:8443");
    const std::string answer = own + "#access_token=T0KEN&session_secret_key=S3CRET";
    webView->fail("the address cannot be loaded here: " + answer, answer);
    EXPECT_EQ(opened, std::vector<std::string>{answer}) << "the system still gets the whole address";
    EXPECT_EQ(textOf("pageAddress"), own);
    const std::string elsewhere = "https://evil.example/x?token=T0KEN";
    webView->fail("failed at " + elsewhere, elsewhere);
    EXPECT_EQ(textOf("pageAddress"), "https://evil.example/x");
    EXPECT_EQ(textOf("pageStatus"), "failed at https://evil.example/x");
    for (const char* part : {"pageAddress", "pageStatus", "pageTitle"})
        for (const char* secret : {"T0KEN", "S3CRET", "C0DE"})
            EXPECT_EQ(textOf(part).find(secret), std::string::npos) << part << " shows " << secret;
}

TEST_F(SocialWindowsTest, TheCrossOrTheBackKeyDisposeTheWebViewAndCallTheCloseCallbackOnce) {
    for (const bool byBack : {false, true}) {
        int closes = 0;
        int disposedWhenCalled = -1;
        disposals = 0;
        manager->createWebViewWindow("https://web.example/page", [&] {
            ++closes;
            disposedWhenCalled = disposals;
        });
        settle();
        if (byBack) manager->doBackButtonRules();
        else tapPart("cross");
        EXPECT_EQ(closes, 1) << byBack;
        EXPECT_EQ(disposedWhenCalled, 1) << "the web view goes before the callback";
        EXPECT_TRUE(classNames().empty());
        manager->closeWebView();
        settle();
        EXPECT_EQ(closes, 1);
    }
}

TEST_F(SocialWindowsTest, AWindowAskedForBehindTheWebViewIsShownOnceTheWebViewCloses) {
    manager->createWebViewWindow("https://web.example/page", nullptr);
    manager->createGameCoinsInfoWindow(app::GameCoinsInfoWindowType::DIVIDE_1000);
    manager->closeWebView();
    EXPECT_EQ(classNames(), std::vector<std::string>{"WebViewWindow"});
    settle();
    tapPart("cross");
    EXPECT_EQ(classNames(), std::vector<std::string>{"GameCoinsInfoWindow"});
}

}  // namespace
}  // namespace windowstest
