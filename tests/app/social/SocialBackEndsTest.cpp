// The three back ends against the dev server's sandboxes, as the desktop client runs them: the
// requests they make, what they answer and how often.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/controller/FbSocialApi.h"
#include "app/controller/OkSocialApi.h"
#include "app/controller/VkSocialApi.h"
#include "app/view/windows/WebViewWindow.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "tests/app/social/SocialWorld.h"

namespace socialtest {
namespace {

using app::ISocialApi;
using SignIn = devserver::SocialSandbox::SignIn;

// Every answer a login gave.
struct Logins {
    // One entry per call of the callback, in order of arrival. The tests check its size as well as
    // its content, because a login that answers twice is as wrong as one that never answers.
    std::vector<ISocialApi::LoginResult> got;
    ISocialApi::LoginCallback callback() {
        return [this](const ISocialApi::LoginResult& r) { got.push_back(r); };
    }
    // Null covers two cases: fewer than i + 1 answers have come, or the answer is one of the other
    // alternatives, std::monostate or an InfoWindowType pointer. The pointer leads into got, so a
    // further answer can invalidate it when the vector grows.
    const app::SocialUser* user(size_t i = 0) const {
        return i < got.size() ? std::get_if<app::SocialUser>(&got[i]) : nullptr;
    }
};

// Each callback adds one inner list, so got.size() counts the callbacks and got[0].size() the
// friends in the first of them. A back end that reported every page separately would show up in
// the first number.
struct Friends {
    std::vector<std::vector<app::SocialUser>> got;
    ISocialApi::FriendsCallback callback() {
        return [this](const std::vector<app::SocialUser>& f) { got.push_back(f); };
    }
};

class SocialBackEnds : public SocialSandboxTest {
protected:
    // An OK login the way the lobby runs it: the page the native half asks for is loaded in a web
    // view, whose load error at the return address hands that address to the system.
    void loadOkPageInWebView() {
        // A failed ASSERT in this helper returns from the helper alone. The calling test then goes
        // on to its own wait for the login's answer.
        ASSERT_TRUE(pump([&] { return !view.webViewUrl.empty(); }));
        rt::DesktopWebView web(loop, *http);
        // The errors are copied out of the event, so they can still be read once the listener has
        // returned.
        std::vector<rt::WebViewError> loadErrors;
        web.addEventListener(rt::WebView::ERROR,
                             [&](rt::Event& e) { loadErrors.push_back(*e.dataAs<rt::WebViewError>()); });
        web.loadURL(view.webViewUrl);
        ASSERT_TRUE(pump([&] { return !loadErrors.empty(); }));
        // Any failed load raises an error, so the first one must be shown to come from the return
        // address. Without this check a page that could not be fetched would be passed on as if
        // the player had signed in.
        ASSERT_TRUE(app::WebViewWindow::isReturnAddress(loadErrors[0].location, ids().okAppId))
            << loadErrors[0].location;
        opener->open(loadErrors[0].location);
    }
};

TEST_F(SocialBackEnds, FacebookLogsInWithTheSandboxTokenAndAsksForTheProfileWithItsFields) {
    app::FbSocialApi fb;
    Logins l;
    fb.login(l.callback());
    // The wait ends at the first answer. The settle() after it gives a second one the chance to
    // arrive, and only then does a size of 1 mean that the login answered once.
    ASSERT_TRUE(pump([&] { return !l.got.empty(); }));
    settle();
    ASSERT_EQ(l.got.size(), 1u);
    ASSERT_NE(l.user(), nullptr);
    EXPECT_EQ(l.user()->uid, devserver::SocialSandbox::playerId("fb"));
    EXPECT_EQ(l.user()->firstName, "Alina");
    EXPECT_EQ(l.user()->secondName, "Forsberg");
    EXPECT_NE(l.user()->photoSmallUrl->find("/fb/photo/"), std::string::npos);
    // The profile request asks for a single picture of 200 by 200, and both photo fields are
    // filled from it.
    EXPECT_EQ(l.user()->photoSmallUrl, l.user()->photoBigUrl);
    EXPECT_FALSE(l.user()->isDefaultAvatar);

    const auto dialog = at("/fb/dialog/oauth");
    ASSERT_EQ(dialog.size(), 1u);
    EXPECT_EQ(dialog[0].query.at("client_id"), ids().fbAppId);
    EXPECT_EQ(dialog[0].query.at("scope"), "public_profile,email,user_friends");
    // Only the length of the state is fixed here, not its content.
    EXPECT_EQ(dialog[0].query.at("state").size(), 32u);
    const auto me = at("/fb/graph/me");
    ASSERT_EQ(me.size(), 1u);
    EXPECT_EQ(me[0].httpMethod, "GET");
    EXPECT_EQ(me[0].query.at("fields"), "last_name,first_name,picture.type(large).height(200).width(200)");
    EXPECT_EQ(me[0].query.at("redirect"), "false");
    // The token is the sandbox's own, so the application server takes it.
    EXPECT_EQ(server->social().personOf("fb", fb.getCurrentAccessToken().value_or("")), l.user()->uid);

    // With the session open a new login only asks for the profile.
    server->clearArrivals();
    Logins again;
    fb.login(again.callback());
    ASSERT_TRUE(pump([&] { return !again.got.empty(); }));
    // The arrivals were cleared before this login, so both counts belong to it alone. Otherwise
    // the first login's dialog would still be listed here and the profile would be counted twice.
    EXPECT_TRUE(at("/fb/dialog/oauth").empty());
    EXPECT_EQ(at("/fb/graph/me").size(), 1u);
}

// Both outcomes end with one answer, no token and no profile request. They differ in the
// alternative the answer holds, which is what the warning flag selects.
TEST_F(SocialBackEnds, AFacebookSignInThatIsRefusedOrSwitchedOffAnswersOnceWithNothingOrTheWarning) {
    struct Case {
        SignIn outcome;
        bool warning;
    };
    for (const Case c : {Case{SignIn::Deny, false}, Case{SignIn::TurnedOff, true}}) {
        // The network state is shared between FbSocialApi objects, so it is reset before the next
        // one is built. Each case then has to go through a sign-in of its own.
        app::SocialNetwork::reset();
        app::FbSocialApi fb;
        // The outcome has to be scripted before login() is called, since the sandbox uses it when
        // the sign-in arrives.
        server->social().scriptSignIn("fb", c.outcome);
        Logins l;
        fb.login(l.callback());
        ASSERT_TRUE(pump([&] { return !l.got.empty(); }));
        settle();
        ASSERT_EQ(l.got.size(), 1u);
        if (c.warning) {
            ASSERT_TRUE(std::holds_alternative<const app::InfoWindowType*>(l.got[0]));
            // Window types are compared by address: the answer must point at the FACEBOOK_WARNING
            // object itself, not at an equal copy.
            EXPECT_EQ(std::get<const app::InfoWindowType*>(l.got[0]), &app::InfoWindowType::FACEBOOK_WARNING);
        } else {
            EXPECT_TRUE(std::holds_alternative<std::monostate>(l.got[0]));
        }
        // The token is an optional, and after a failed sign-in it holds an empty string. An
        // optional without a value would fail this comparison.
        EXPECT_EQ(fb.getCurrentAccessToken(), "");
    }
    // Arrivals are not cleared between the cases, so this one check after the loop covers both.
    EXPECT_TRUE(at("/fb/graph/me").empty());
}

TEST_F(SocialBackEnds, FacebookFriendsComePageByPageIntoOneListAndInvitationsReachTheDialog) {
    app::FbSocialApi fb;
    Logins l;
    fb.login(l.callback());
    ASSERT_TRUE(pump([&] { return !l.got.empty(); }));
    EXPECT_TRUE(fb.hasFriends());
    Friends invitable, playing;
    // Both lists are requested without waiting in between, so their replies may interleave. The
    // wait below therefore needs an answer in each.
    fb.getNotAppFriends(invitable.callback());
    fb.getAppFriends(playing.callback());
    ASSERT_TRUE(pump([&] { return !invitable.got.empty() && !playing.got.empty(); }));
    settle();
    // Three pages are fetched, as checked below, yet the callback runs once, with the pages
    // joined.
    ASSERT_EQ(invitable.got.size(), 1u);
    EXPECT_EQ(invitable.got[0].size(), static_cast<size_t>(devserver::SocialSandbox::FB_INVITABLE));
    EXPECT_EQ(playing.got[0].size(), static_cast<size_t>(devserver::SocialSandbox::FB_APP_FRIENDS));
    // A page fetched or added twice would repeat its uids, and the set would then be smaller than
    // the list.
    std::set<std::string> uids;
    for (const auto& f : invitable.got[0]) uids.insert(*f.uid);
    EXPECT_EQ(uids.size(), invitable.got[0].size());
    EXPECT_TRUE(std::any_of(invitable.got[0].begin(), invitable.got[0].end(),
                            [](const app::SocialUser& u) { return u.isDefaultAvatar; }));
    const auto pages = at("/fb/graph/me/invitable_friends");
    ASSERT_EQ(pages.size(), 3u);
    // The first request carries no cursor. The following two carry page25 and then page50, which
    // shows that each page is asked for after the one before it.
    EXPECT_EQ(pages[0].query.count("after"), 0u);
    EXPECT_EQ(pages[0].query.at("fields"), "id,last_name,first_name,picture.type(large).height(200).width(200)");
    EXPECT_EQ(pages[1].query.at("after"), "page25");
    EXPECT_EQ(pages[2].query.at("after"), "page50");
    // Only the first request names id among its fields. The follow-up requests leave it out, and
    // their friends still have to arrive with distinct uids.
    EXPECT_EQ(pages[1].query.at("fields"), "last_name,first_name,picture.type(large).height(200).width(200)");
    EXPECT_EQ(at("/fb/graph/me/friends").size(), 1u);

    // An empty recipient list is a valid invitation: it reaches the dialog with nobody named in
    // it. The two calls are recorded in the order they were made, which the indexes below rely on.
    fb.inviteFriends({}, "Join!");
    fb.inviteFriends({*invitable.got[0][0].uid, *invitable.got[0][1].uid}, "Come");
    ASSERT_TRUE(pump([&] { return server->social().invitations().size() == 2; }));
    EXPECT_TRUE(server->social().invitations()[0].to.empty());
    EXPECT_EQ(server->social().invitations()[0].text, "Join!");
    EXPECT_EQ(server->social().invitations()[1].to,
              (std::vector<std::string>{*invitable.got[0][0].uid, *invitable.got[0][1].uid}));
}

TEST_F(SocialBackEnds, OkLogsInThroughTheWebViewAndTheReturnAddressWithASignedProfileRequest) {
    app::OkSocialApi ok(&view, "IOS, ANDROID");
    Logins l;
    ok.login(l.callback());
    loadOkPageInWebView();
    ASSERT_TRUE(pump([&] { return !l.got.empty(); }));
    settle();
    ASSERT_EQ(l.got.size(), 1u);
    ASSERT_NE(l.user(), nullptr);
    EXPECT_EQ(l.user()->uid, devserver::SocialSandbox::playerId("cm"));
    // The login closes the window itself, and does so once.
    EXPECT_EQ(view.count("closeSynchronizationWindow"), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The query after the question mark is left open.
    EXPECT_EQ(view.webViewUrl.rfind(base() + "ok/oauth/authorize?", 0), 0u);
    const auto profile = okCalls("users.getCurrentUser");
    ASSERT_EQ(profile.size(), 1u);
    EXPECT_EQ(profile[0].field("fields"), "UID, LOCALE, FIRST_NAME, LAST_NAME, PIC_1, PIC_3");
    EXPECT_EQ(profile[0].field("application_key"), ids().okAppKey);
    EXPECT_EQ(server->social().personOf("cm", ok.getCurrentAccessToken().value_or("")), l.user()->uid);
    // Closing the web view after the login answered reports nothing more.
    view.webViewClose();
    settle();
    EXPECT_EQ(l.got.size(), 1u);
}

TEST_F(SocialBackEnds, ClosingTheOkWebViewWhileTheLoginWaitsAnswersNothingOnce) {
    app::OkSocialApi ok(&view, "IOS, ANDROID");
    Logins l;
    ok.login(l.callback());
    ASSERT_TRUE(pump([&] { return !view.webViewUrl.empty(); }));
    // The first close ends the waiting login with an empty answer. The second finds no login
    // waiting and must not add another.
    view.webViewClose();
    view.webViewClose();
    settle();
    ASSERT_EQ(l.got.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(l.got[0]));
}

TEST_F(SocialBackEnds, OkInvitableFriendsComeInPagesOfAHundredWithoutThePlayersAndInvitationsAreSent) {
    app::OkSocialApi ok(&view, "IOS, ANDROID");
    Logins l;
    ok.login(l.callback());
    loadOkPageInWebView();
    ASSERT_TRUE(pump([&] { return !l.got.empty(); }));
    Friends invitable, playing;
    // The two lists are requested one after the other, unlike in the Facebook test. The
    // users.getInfo calls then have a fixed order: 0 to 2 belong to the invitable friends and 3 to
    // the players.
    ok.getNotAppFriends(invitable.callback());
    ASSERT_TRUE(pump([&] { return !invitable.got.empty(); }));
    ok.getAppFriends(playing.callback());
    ASSERT_TRUE(pump([&] { return !playing.got.empty(); }));
    using S = devserver::SocialSandbox;
    EXPECT_EQ(invitable.got[0].size(), static_cast<size_t>(S::OK_FRIENDS - S::OK_APP_FRIENDS));
    EXPECT_EQ(playing.got[0].size(), static_cast<size_t>(S::OK_APP_FRIENDS));
    // The sizes alone would also match if a player had slipped in and a friend were missing, so
    // the two lists are compared uid by uid.
    std::set<std::string> players;
    for (const auto& p : playing.got[0]) players.insert(*p.uid);
    for (const auto& f : invitable.got[0]) EXPECT_EQ(players.count(*f.uid), 0u) << *f.uid;
    EXPECT_TRUE(std::any_of(invitable.got[0].begin(), invitable.got[0].end(),
                            [](const app::SocialUser& u) { return u.isDefaultAvatar && u.photoBigUrl == ""; }));
    const auto info = okCalls("users.getInfo");
    ASSERT_EQ(info.size(), 4u);  // three pages, then the players' profiles
    std::vector<size_t> sizes;
    for (size_t i = 0; i < 3; ++i) {
        const std::string uids = info[i].field("uids");
        // The uids are joined by commas, so their number is the commas plus one: 99 commas make a
        // full page of 100, and 59 make the last page of 60.
        sizes.push_back(static_cast<size_t>(std::count(uids.begin(), uids.end(), ',')) + 1);
        EXPECT_EQ(info[i].field("emptyPictures"), "true");
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{100, 100, 60}));
    const auto devices = okCalls("friends.getByDevices");
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].field("count"), "100");
    EXPECT_EQ(devices[0].field("devices"), "IOS, ANDROID");

    ok.inviteFriends({*invitable.got[0][0].uid}, "Join your friends in Tolvane Slots! Try your luck!");
    ASSERT_TRUE(pump([&] { return !server->social().invitations().empty(); }));
    EXPECT_EQ(server->social().invitations()[0].network, "cm");
    EXPECT_EQ(okCalls("friends.appInvite")[0].field("devices"), "IOS, ANDROID");
}

TEST_F(SocialBackEnds, AnOkProfileRefreshThatTheBridgeAnswersAsAFailureEndsWithoutACallback) {
    app::OkSocialApi ok(&view, "IOS, ANDROID");
    Logins l;
    ok.login(l.callback());
    loadOkPageInWebView();
    ASSERT_TRUE(pump([&] { return !l.got.empty(); }));
    // The login has already made a users.getCurrentUser call. If it stayed listed, the wait below
    // would end at once and the count would be 2.
    server->clearArrivals();
    server->social().expireTokens("cm");
    // The pointers are stored as they come, null included, so an empty list means that the
    // callback was never run, not that it ran without a user.
    std::vector<const app::SocialUser*> got;
    const app::UserAuth auth(servertest::kVendor, std::string("1"), std::string("k"));
    ok.getSocialUserData(auth, [&](const app::UserAuth*, const app::SocialUser* u) { got.push_back(u); });
    // No callback will come to wait for, so the test waits for the request to reach the server. It
    // then settles, so that a late callback, a repeated request or a token extension would be
    // seen.
    ASSERT_TRUE(pump([&] { return okCalls("users.getCurrentUser").size() == 1; }));
    settle();
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(okCalls("users.getCurrentUser").size(), 1u);
    EXPECT_TRUE(at("/ok/oauth/extend").empty());
}

TEST_F(SocialBackEnds, VkLogsInThroughItsReturnAddressAndReadsFriendsWhoPlayAndInvitableOnes) {
    app::VkSocialApi vk(std::nullopt);
    // Vkontakte::init throws when its second value is empty. A single space passes that check, and
    // the bridge tests use the same value.
    EXPECT_EQ(app::Vkontakte::invokeUrl(), " ");
    Logins l;
    vk.login(l.callback());
    // VK requests leave through a timer and not inside the call, so these waits use pumpTimed.
    ASSERT_TRUE(pumpTimed([&] { return !l.got.empty(); }));
    ASSERT_NE(l.user(), nullptr);
    EXPECT_EQ(l.user()->uid, devserver::SocialSandbox::playerId("vk"));
    const auto authorize = at("/vk/authorize");
    ASSERT_EQ(authorize.size(), 1u);
    EXPECT_EQ(authorize[0].query.at("redirect_uri"), "vk" + ids().vkAppId + "://authorize");
    const auto me = at("/vk/method/users.get");
    ASSERT_EQ(me.size(), 1u);
    EXPECT_EQ(me[0].field("fields"), "photo_50, photo_200");
    // Without user_ids the request is about the player who holds the token.
    EXPECT_FALSE(me[0].has("user_ids"));

    Friends playing, invitable;
    vk.getAppFriends(playing.callback());
    vk.getNotAppFriends(invitable.callback());
    ASSERT_TRUE(pumpTimed([&] { return !playing.got.empty() && !invitable.got.empty(); }));
    EXPECT_EQ(playing.got[0].size(), static_cast<size_t>(devserver::SocialSandbox::VK_APP_FRIENDS));
    EXPECT_EQ(invitable.got[0].size(), static_cast<size_t>(devserver::SocialSandbox::VK_INVITABLE));
    const auto list = at("/vk/method/apps.getFriendsList");
    ASSERT_EQ(list.size(), 1u);
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, std::string>>{{"extended", "1"},
                                                          {"count", "5000"},
                                                          {"ofset", "0"},
                                                          {"type", "invite"},
                                                          {"fields", "photo_50, photo_200"}})
        EXPECT_EQ(list[0].field(name), value) << name;
    // VK reports no friends to invite even though both lists have just been filled, and
    // inviteFriends sends nothing. With no event to wait for, the test settles and then looks for
    // invitations.
    EXPECT_FALSE(vk.hasFriends());
    vk.inviteFriends({*invitable.got[0][0].uid}, "Join");
    settle();
    EXPECT_TRUE(server->social().invitations().empty());
}

TEST_F(SocialBackEnds, AVkSignInRefusedAtItsReturnAddressAnswersNothingOnce) {
    app::VkSocialApi vk(std::nullopt);
    server->social().scriptSignIn("vk", SignIn::Deny);
    Logins l;
    vk.login(l.callback());
    ASSERT_TRUE(pump([&] { return !l.got.empty(); }));
    settle();
    ASSERT_EQ(l.got.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(l.got[0]));
    // A refused sign-in leaves no token to ask with, so the login ends before the profile request.
    EXPECT_TRUE(at("/vk/method/users.get").empty());
}

}  // namespace
}  // namespace socialtest
