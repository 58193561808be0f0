// The controllers behind the invitations and the friends bonus: the literal search rule, the
// current network's friends and invitations, the photo check, the order of the friends who
// play, and the payment against the dev server.
#include <gtest/gtest.h>

#include <set>

#include "app/LocalDataManager.h"
#include "app/controller/FriendsBonusController.h"
#include "app/controller/FriendsInviteController.h"
#include "app/controller/TextMatch.h"
#include "app/domain/FriendsBonus.h"
#include "app/localisation/LanguageManager.h"
#include "runtime/device/LocalTime.h"
#include "tests/app/controller/LobbyWorld.h"
#include "tests/app/windows/FriendsWorld.h"

namespace friendstest {
namespace {

using app::FriendsBonusController;
using app::FriendsInviteController;

// Each row goes through isNeedViewItem with a user built from its two names. The words of the
// filter must follow one another in "first second" or in "second first", but need not touch: "ker
// dov" matches because only "in " lies between them, while "ker x" fails for want of an x.
TEST(FriendsSearch, MatchesTheWordsInEitherOrderLiterallyAndIgnoringCase) {
    struct Case {
        const char* first;
        const char* second;
        std::optional<std::string> filter;
        bool match;
    };
    // The table holds bare pointers into these two strings, so they must be declared before it and
    // stay unchanged while it is used. A hundred brackets show that a long filter made of pattern
    // characters is still plain text.
    const std::string hundred(100, 'a');
    const std::string brackets(100, '(');
    const std::vector<Case> cases = {
        {"Kerin", "Dovash", std::nullopt, true},
        {"Kerin", "Dovash", "", true},
        {"Kerin", "Dovash", "   ", true},
        {"Kerin", "Dovash", "ker", true},
        {"Kerin", "Dovash", "KER", true},
        {"KERIN", "DOVASH", "rin dov", true},
        {"Kerin", "Dovash", "ker dov", true},
        {"Kerin", "Dovash", "dov ker", true},
        {"Kerin", "Dovash", "dovash  kerin", true},
        {"Kerin", "Dovash", "ker x", false},
        {"Kerin", "Dovash", "x", false},
        {"Kerin", "Dovash", "kerin dovash x", false},
        // Nothing of the text has a special meaning.
        {"Kerin", "Dovash", "k.r", false},
        {"Kerin", "Dovash", "ker.*", false},
        {"Kerin", "Dovash", "^ker", false},
        {"Kerin", "Dovash", "ker|x", false},
        {"Kerin", "Dovash", "[kd]", false},
        {"Kerin", "Dovash", "(", false},
        {"Kerin", "Dovash", "\\", false},
        {"Kerin", "Dovash", "ker)", false},
        {"K.r", "(Dovash)", "k.r", true},
        {"K.r", "(Dovash)", "(dov", true},
        {"A+b", "[c]", "[c] a+", true},
        {hundred.c_str(), "Z", hundred, true},
        {"aaa", "Z", hundred, false},
        {brackets.c_str(), "Z", brackets, true},
        {"Kerin", "Dovash", brackets, false},
        // The words may not be split by a double quote, but a quote typed is a character.
        {"Kerin \"K\"", "Dovash", "ker dov", false},
        {"Kerin \"K\"", "Dovash", "\"k\" dov", true},
        {"Кирилл", "Петров", "пет кир", true},
        {"Кирилл", "Петров", "ПЕТРОВ", true},
        {"Ёлка", "Ива", "ёл", true},
    };
    for (const Case& c : cases) {
        const app::SocialUser user = person("1", c.first, c.second);
        // An absent filter is printed as a word of its own, so that a failure can be told from
        // that of the empty filter.
        EXPECT_EQ(FriendsInviteController::isNeedViewItem(&user, c.filter), c.match)
            << c.first << " " << c.second << " / " << c.filter.value_or("<none>");
    }
}

// A null friend is a valid argument: it passes when there is no filter or an empty one, and fails
// as soon as there is a letter to look for.
TEST(FriendsSearch, AMissingFriendMatchesOnlyAnEmptySearch) {
    EXPECT_TRUE(FriendsInviteController::isNeedViewItem(nullptr, std::nullopt));
    EXPECT_TRUE(FriendsInviteController::isNeedViewItem(nullptr, std::string()));
    EXPECT_FALSE(FriendsInviteController::isNeedViewItem(nullptr, std::string("k")));
    // A friend without names is the single blank between them.
    const app::SocialUser nameless(std::string("1"), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_TRUE(FriendsInviteController::isNeedViewItem(&nameless, std::string(" ")));
    EXPECT_FALSE(FriendsInviteController::isNeedViewItem(&nameless, std::string("a")));
}

TEST(FriendsSearch, InvalidUtf8IsTakenByteByByte) {
    // The byte 0xFF never occurs in UTF-8, yet it is found in the text as a character of its own
    // instead of spoiling the search.
    EXPECT_TRUE(app::TextMatch::wordsInEitherOrder("ab\xff\xfe cd", "\xff"));
    // 0xC3 opens a two-byte sequence that never comes, so it counts as one character, which "abcd"
    // does not have.
    EXPECT_FALSE(app::TextMatch::wordsInEitherOrder("abcd", "\xc3"));
    // These are the first two bytes of a three-byte sequence. Neither is dropped or replaced: each
    // becomes the code point of the same number.
    EXPECT_EQ(app::TextMatch::lowerCase("\xe2\x82"), std::u32string({0xE2, 0x82}));
}

class InviteControllerTest : public ::testing::Test {
protected:
    FriendsNetworks networks;
    StubSocial social;
    // The invitation's text is compared with its English wording below, so the language has to be
    // fixed before a controller sends one.
    void SetUp() override { app::LanguageManager::getInstance().init(std::string("en")); }
};

// There are two ways to be without a network: no social object at all, and one whose current
// network is not set. In both the callback is not run, not even with a null list, and no network's
// API is created.
TEST_F(InviteControllerTest, WithoutANetworkNothingIsAskedAndNothingSent) {
    int answers = 0;
    FriendsInviteController none(nullptr);
    none.getFriends([&](const std::vector<app::SocialUser>*) { ++answers; });
    none.sendInvite({"1"});
    FriendsInviteController noNetwork(&social);
    noNetwork.getFriends([&](const std::vector<app::SocialUser>*) { ++answers; });
    noNetwork.sendInvite({"1"});
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(networks.made.empty());
}

TEST_F(InviteControllerTest, TheCurrentNetworkGivesTheInvitableFriendsAndSendsTheInvitations) {
    FriendsApi& fb = networks.api(app::SocialNetwork::FB);
    social.current = &app::SocialNetwork::FB;
    FriendsInviteController c(&social);
    std::vector<std::string> got;
    c.getFriends([&](const std::vector<app::SocialUser>* friends) {
        ASSERT_NE(friends, nullptr);
        for (const auto& f : *friends) got.push_back(f.uid.value_or(""));
    });
    // The request waits in the stub until the test answers it. It must be in the list for friends
    // who do not have the app, and the list for those who do must stay empty.
    ASSERT_EQ(fb.notAppFriends.size(), 1u);
    EXPECT_TRUE(fb.appFriends.empty());
    fb.answerNotApp({person("b", "B", "B"), person("a", "A", "A"), person("c", "C", "C")});
    // The order is the one the network gave, b, a, c; sorting in the controller would break this.
    EXPECT_EQ(got, (std::vector<std::string>{"b", "a", "c"}));

    c.sendInvite({"c", "a"});
    ASSERT_EQ(fb.invites.size(), 1u);
    // One call carries all the chosen ids in the order they were passed, and b, who was not
    // chosen, is absent.
    EXPECT_EQ(fb.invites[0].first, (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(fb.invites[0].second, "Join your friends in Tolvane Slots! Try your luck!");
}

TEST_F(InviteControllerTest, PhotoLinksWorthLoading) {
    FriendsApi& ok = networks.api(app::SocialNetwork::OK);
    FriendsInviteController c(&social);
    // Both controllers offer the same check and need only the social object for it, so the other
    // arguments can be null.
    FriendsBonusController b(nullptr, &social, nullptr, nullptr);
    struct Case {
        std::optional<std::string> url;
        bool valid;
    };
    // The text "false" counts as no photo. A link is refused as a placeholder only when it has
    // both marks: stub_1.gif fails, while stub_1.png and 1.gif pass.
    for (const Case& k :
         {Case{std::string("https://p/1.png"), true}, Case{std::string("false"), false},
          Case{std::string("https://p/stub_1.gif"), false}, Case{std::string("https://p/stub_1.png"), true},
          Case{std::string("https://p/1.gif"), true}}) {
        EXPECT_EQ(c.isValidUserAvatar(k.url), k.valid) << k.url.value_or("");
        EXPECT_EQ(b.isValidUserAvatar(k.url), k.valid) << k.url.value_or("");
    }
    // Without a link: the player's own big photo, false without a player.
    EXPECT_FALSE(c.isValidUserAvatar());
    EXPECT_FALSE(b.isValidUserAvatar());
    social.current = &app::SocialNetwork::OK;
    // A network is current now, but it has no player yet, which still gives false.
    EXPECT_FALSE(c.isValidUserAvatar());
    // The player has only the small photo here; the big one is left empty, and the small one does
    // not stand in for it.
    ok.me = app::SocialUser(std::string("me"), std::string("M"), std::string("E"), std::string("https://p/s.png"),
                            std::nullopt);
    EXPECT_FALSE(c.isValidUserAvatar());
    ok.me->photoBigUrl = "https://p/big.png";
    EXPECT_TRUE(c.isValidUserAvatar());
    EXPECT_TRUE(b.isValidUserAvatar());
    // The player's own link goes by the same rule as a link passed in, so the text "false" is
    // refused here too.
    ok.me->photoBigUrl = "false";
    EXPECT_FALSE(c.isValidUserAvatar());
    EXPECT_FALSE(FriendsInviteController(nullptr).isValidUserAvatar());
}

TEST_F(InviteControllerTest, FriendsWhoPlayComeWithPhotosFirstAndAreCounted) {
    FriendsApi& fb = networks.api(app::SocialNetwork::FB);
    FriendsBonusController c(nullptr, &social, nullptr, nullptr);
    int answers = 0;
    // This first callback is dropped and not held back: it stays uncalled even after a network
    // becomes current and answers, which the zero checked further down shows.
    c.getFriends([&](const std::vector<app::SocialUser>*) { ++answers; });
    EXPECT_TRUE(fb.appFriends.empty());  // no current network: never asked
    social.current = &app::SocialNetwork::FB;
    std::vector<std::string> got;
    c.getFriends([&](const std::vector<app::SocialUser>* friends) {
        ASSERT_NE(friends, nullptr);
        // The second answer runs this same callback again, so the old ids must go first, or the
        // empty list could not be seen.
        got.clear();
        for (const auto& f : *friends) got.push_back(f.uid.value_or(""));
    });
    // The list has been asked for but has not come. -1 keeps that state apart from 0, which means
    // that the list came and was empty.
    EXPECT_EQ(c.getFriendsCount(), -1);
    // Friends 2 and 4, made with true as the last argument, are the ones with a default photo, and
    // they are mixed in among the others so that the controller has to move them.
    const std::vector<app::SocialUser> five = {person("1", "A", "A"), person("2", "B", "B", std::nullopt, true),
                                               person("3", "C", "C"), person("4", "D", "D", std::nullopt, true),
                                               person("5", "E", "E")};
    fb.answerApp(five);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(c.getFriendsCount(), 5);
    ASSERT_EQ(got.size(), 5u);
    // The groups are compared as sets because only their places are promised: the first three are
    // 1, 3 and 5 in whatever order, the last two 2 and 4.
    const std::set<std::string> photos(got.begin(), got.begin() + 3), defaults(got.begin() + 3, got.end());
    EXPECT_EQ(photos, (std::set<std::string>{"1", "3", "5"}));
    EXPECT_EQ(defaults, (std::set<std::string>{"2", "4"}));
    fb.answerApp({});
    EXPECT_EQ(c.getFriendsCount(), 0);
    EXPECT_TRUE(got.empty());
}

// The network keeps the callback longer than the controller lives, so the answer must find out
// that the controller has gone and neither touch it nor call the window.
TEST_F(InviteControllerTest, AFriendsAnswerAfterTheControllerWentIsDropped) {
    FriendsApi& fb = networks.api(app::SocialNetwork::FB);
    social.current = &app::SocialNetwork::FB;
    int answers = 0;
    {
        FriendsBonusController c(nullptr, &social, nullptr, nullptr);
        c.getFriends([&](const std::vector<app::SocialUser>*) { ++answers; });
    }
    fb.answerApp({person("1", "A", "A")});
    EXPECT_EQ(answers, 0);
}

// The payment against the dev server, with the lobby's own record.
class FriendsBonusPaymentTest : public lobbytest::LobbyTest {
protected:
    FriendsNetworks networks;
    StubSocial social;

    // A notification controller that says when the schedule was cleared.
    class ScheduleProbe : public app::LocalNotificationController {
    public:
        ScheduleProbe(int& cleared, app::IGetInfoNotificationObjects& info, const rt::Clock& clock)
            : app::LocalNotificationController(&info, clock, rt::SystemTimeZone::instance(), nullptr),
              cleared_(cleared) {}
        void clearScheduleData() override {
            // Counted first and then passed on, so the real schedule is cleared as well and the
            // lobby behaves as usual.
            ++cleared_;
            app::LocalNotificationController::clearScheduleData();
        }

    private:
        int& cleared_;
    };
    int cleared = 0;

    void SetUp() override {
        lobbytest::LobbyTest::SetUp();
        auto s = services();
        // The factory has to be in the services before make is called, since the lobby's
        // controller is built from them there.
        s.makeNotificationController = [this](app::IGetInfoNotificationObjects& info) {
            return std::make_unique<ScheduleProbe>(cleared, info, clock);
        };
        make(std::move(s));
        // The tests below read the lobby's bonus record, so the setup waits for the user to be
        // initialised and stops the test if that does not happen.
        ASSERT_TRUE(pump([&] { return controller->isInitUser(); }));
        networks.api(app::SocialNetwork::FB);
        social.current = &app::SocialNetwork::FB;
    }
    app::FriendsBonus* record() { return controller->getFriendsBonus(); }
    // A controller whose friends have arrived.
    std::unique_ptr<FriendsBonusController> withFriends(size_t n, app::FriendsBonus* bonus) {
        auto c = std::make_unique<FriendsBonusController>(controller.get(), &social, controller->getNetworkController(),
                                                          bonus);
        // The callback is empty because only the count that the controller keeps matters here.
        c->getFriends([](const std::vector<app::SocialUser>*) {});
        std::vector<app::SocialUser> friends;
        for (size_t i = 0; i < n; ++i) friends.push_back(person(std::to_string(i), "F", "L"));
        // The stub answers at once, so the controller returned already knows its count. With n at
        // 0 it has received an empty list, which differs from never having asked.
        networks.api(app::SocialNetwork::FB).answerApp(friends);
        return c;
    }
    std::vector<bool> results;
    FriendsBonusController::BonusCallback recorder() {
        // The callback holds the fixture and not the controller, so it can still be called after
        // the controller has been destroyed.
        return [this](bool ok) { results.push_back(ok); };
    }
};

// The first controller never asked for its friends and the second got an empty list. Both must
// answer false straight away, as the results are checked before the loop is given time to run.
TEST_F(FriendsBonusPaymentTest, NoFriendOrNoListReportsFalseWithoutARequest) {
    ASSERT_NE(record(), nullptr);
    FriendsBonusController before(controller.get(), &social, controller->getNetworkController(), record());
    before.getBonus(recorder());
    auto none = withFriends(0, record());
    none->getBonus(recorder());
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    // The requests are counted only after settling, so that one sent by mistake would have had
    // time to reach the server.
    settle();
    EXPECT_EQ(server->count("bonus_friends_get"), 0u);
    EXPECT_EQ(cleared, 0);
}

// Twelve friends are more than the limit of 5 in the reply, and the request still has to say 12:
// the controller does not cap the number itself.
TEST_F(FriendsBonusPaymentTest, TheWholeCountGoesAndTheReplyRefreshesTheLobbysRecord) {
    ASSERT_NE(record(), nullptr);
    auto c = withFriends(12, record());
    // The values must land in the lobby's own record: limit 5, time 600, and coins 700 from the
    // first entry of reels.
    nlohmann::json reply = {
        {"complete", true},
        {"user", {{"bonus_friends", {{"limit", 5}, {"time", 600}, {"reels", {{{"coins", 700}}}}}}}}};
    server->script("bonus_friends_get", devserver::ScriptStep::reply(reply.dump()));
    c->getBonus([&](bool ok) {
        // The record is refreshed before the window hears; the schedule is cleared after.
        results.push_back(ok);
        EXPECT_EQ(record()->getTimeLeft(), 600u);
        EXPECT_EQ(cleared, 0);
    });
    ASSERT_TRUE(pump([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<bool>{true});
    ASSERT_EQ(server->httpArrivals("bonus_friends_get").size(), 1u);
    EXPECT_EQ(server->httpArrivals("bonus_friends_get")[0].field("friends_count"), "12");
    EXPECT_EQ(record()->getFriendsLimit(), 5u);
    EXPECT_EQ(record()->getCoins(), 700u);
    EXPECT_EQ(cleared, 1);

    // A reply without the bonus leaves the record as it was and still counts.
    server->script("bonus_friends_get", devserver::ScriptStep::reply(R"({"complete": true, "user": {}})"));
    // Emptied before each new request; otherwise the wait would end at once on the previous
    // answer.
    results.clear();
    c->getBonus(recorder());
    ASSERT_TRUE(pump([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(record()->getTimeLeft(), 600u);
    EXPECT_EQ(record()->getCoins(), 700u);
    EXPECT_EQ(cleared, 2);

    // A reply that is not complete: false, nothing cleared.
    server->script("bonus_friends_get", devserver::ScriptStep::reply(R"({"complete": false})"));
    results.clear();
    c->getBonus(recorder());
    ASSERT_TRUE(pump([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(cleared, 2);
}

// The request does go out, as the count of 1 shows, but with no record to refresh the result is
// false and the schedule is left alone.
TEST_F(FriendsBonusPaymentTest, WithoutARecordASuccessfulReplyStillReportsFalse) {
    auto c = withFriends(3, nullptr);
    c->getBonus(recorder());
    ASSERT_TRUE(pump([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(server->count("bonus_friends_get"), 1u);
    EXPECT_EQ(cleared, 0);
}

TEST_F(FriendsBonusPaymentTest, AnAnswerAfterTheWindowWentIsStillAppliedAndReported) {
    ASSERT_NE(record(), nullptr);
    nlohmann::json reply = {{"complete", true}, {"user", {{"bonus_friends", {{"limit", 2}, {"time", 30}}}}}};
    server->script("bonus_friends_get", devserver::ScriptStep::reply(reply.dump()));
    // The controller is a temporary and is destroyed at the end of this statement, before the loop
    // runs and the reply can be handled. Unlike the friends list, a payment must still take
    // effect: the record is refreshed, the schedule cleared and the callback called.
    withFriends(3, record())->getBonus(recorder());
    ASSERT_TRUE(pump([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(record()->getFriendsLimit(), 2u);
    EXPECT_EQ(cleared, 1);
}

}  // namespace
}  // namespace friendstest
