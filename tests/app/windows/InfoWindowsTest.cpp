// The info window's kinds and the coins info window.
#include <gtest/gtest.h>

#include "app/LocalDataManager.h"
#include "app/domain/ResponseValues.h"
#include "app/view/elements/buttons/CheckButton.h"
#include "app/view/windows/kinds/GameCoinsInfoWindowType.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"
#include "tests/app/windows/WindowsWorld.h"

namespace windowstest {
namespace {

using app::GameCoinsInfoWindowType;
using app::InfoWindowType;

// Fixture for the plain message windows. Each test names a kind and then reads the window's parts
// by name.
class InfoWindowsTest : public WindowsTest {
protected:
    void open(const InfoWindowType& kind) {
        manager->createInfoWindow(kind, view);
        settle();
    }
    // Reads a flag from the local store under the key the windows use. The tests expect 0 while
    // nothing has been stored for it and 1 after the player has ticked "do not show again".
    uint32_t stored(const std::string& key) {
        return app::ResponseValues::toUInt(app::LocalDataManager::load(app::LocalDataManager::createKey(key)));
    }
};

TEST_F(InfoWindowsTest, EachKindShowsItsTitleTextAndButtonsInEnglishAndRussian) {
    struct Case {
        const char* language;
        const InfoWindowType* kind;
        const char* title;
        const char* text;
        // The OK label is two Cyrillic letters, U+041E and U+041A, in the English window too. A
        // Latin "OK" looks the same on the screen but would not match.
        std::vector<std::pair<const char*, const char*>> buttons;  // part name, label
        bool cross;
    };
    const std::vector<Case> cases{
        {"en",
         &InfoWindowType::SOCIAL_EXIT_TYPE,
         "Log out",
         "Your progress will be synched \nif you connect again.",
         {{"exit", "Log out"}, {"cancel", "Cancel"}},
         false},
        {"en",
         &InfoWindowType::SOCIAL_LOGIN_ERROR_TYPE,
         "Sorry",
         "Unfortunately, connection has failed.\nPlease, try again later.",
         {{"retry", "Retry"}},
         true},
        {"en",
         &InfoWindowType::GAME_RECONNECT_ERROR_TYPE,
         "Attention!",
         "Due to the Internet disconnection your session has changed. Bets and lines of a new session can differ "
         "from the previous ones.",
         {{"ok", "\u041e\u041a"}},
         true},
        {"en",
         &InfoWindowType::OFFER_FAIL,
         "No video is available",
         "Unfortunately, no video is\navailable at the moment.\nPlease, try again later.",
         {{"ok", "\u041e\u041a"}},
         false},
        {"en", &InfoWindowType::WHEEL_ERROR, "Oops, something went wrong.", "Try again.", {{"retry", "Retry"}}, true},
        {"ru",
         &InfoWindowType::SOCIAL_EXIT_TYPE,
         "Выход",
         "Ваш прогресс будет синхронизирован\nпри повторном подключении.",
         {{"exit", "Выйти"}, {"cancel", "Отмена"}},
         false},
        {"ru",
         &InfoWindowType::WHEEL_ERROR,
         "Упс, что-то пошло не так.",
         "Попробуйте еще раз.",
         {{"retry", "Повторить"}},
         true},
    };
    for (const Case& c : cases) {
        // The language is set before the window is created, and each case builds a new window, so
        // the texts are checked as they are at creation.
        useLanguage(c.language);
        manager->createInfoWindow(*c.kind, view);
        SCOPED_TRACE(std::string(c.language) + " " + c.kind->getName());
        EXPECT_EQ(textOf("title"), c.title);
        EXPECT_EQ(textOf("text"), c.text);
        for (const auto& [part, label] : c.buttons) EXPECT_EQ(labelOf(part), label) << part;
        // A kind without a cross has no such child at all, so the test is for null and not for
        // visibility.
        EXPECT_EQ(manager->getTopWindow()->getWindowClip()->getChildByName("cross") != nullptr, c.cross);
        manager->getTopWindow()->closeWindow();
    }
}

// Logged in first, because the text contains the user's id in square brackets. Opening this kind
// is enough to send its event; no button is needed.
TEST_F(InfoWindowsTest, MailFailNamesTheSupportAddressAndTheUserId) {
    loggedIn();
    open(InfoWindowType::MAIL_FAIL);
    const std::string text = textOf("text");
    EXPECT_NE(text.find("support@tolvane.example"), std::string::npos) << text;
    EXPECT_NE(text.find("[" + controller->getUserId() + "]"), std::string::npos) << text;
    EXPECT_TRUE(sent("win_no_email_client"));
}

// Without a social user, the name falls back to "Player" and the picture is a placeholder one unit
// wide.
TEST_F(InfoWindowsTest, AGuestIsWelcomedAsPlayerWithAnEmptyPicture) {
    open(InfoWindowType::SOCIAL_WELCOME_TYPE);
    EXPECT_EQ(textOf("text"), "Player,\nyour progress is successfully synchronized with your account.");
    auto picture = manager->getTopWindow()->getWindowClip()->getChildByName("picture");
    EXPECT_DOUBLE_EQ(picture->width(), 1);
}

// Three openings in a row. OK with the box empty stores nothing. Ticking it and leaving by the
// cross stores 1 and sends the event, so the cross counts as much as OK. After that the manager
// does not open this kind any more.
TEST_F(InfoWindowsTest, DoNotShowAgainIsStoredFromOkOrCrossOnlyWhenChecked) {
    open(InfoWindowType::GAME_RECONNECT_ERROR_TYPE);
    EXPECT_TRUE(sent("win_reconnect"));
    tapPart("ok");
    EXPECT_EQ(stored("key_show_pop_up_bet_change"), 0u);
    EXPECT_FALSE(sent("win_reconnect_all_clear"));

    open(InfoWindowType::GAME_RECONNECT_ERROR_TYPE);
    tapPart("checkLabel");  // the label toggles the box too
    auto* box =
        dynamic_cast<app::CheckButton*>(manager->getTopWindow()->getWindowClip()->getChildByName("checkBox").get());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    tapPart("cross");
    EXPECT_EQ(stored("key_show_pop_up_bet_change"), 1u);
    EXPECT_TRUE(sent("win_reconnect_all_clear"));
    manager->createInfoWindow(InfoWindowType::GAME_RECONNECT_ERROR_TYPE, view);
    EXPECT_TRUE(manager->windows().empty());
}

// Covers how the error kinds differ on retry, and that the back key closes the log-out question
// without logging out.
TEST_F(InfoWindowsTest, RetryRepeatsTheLoginExceptForTheWheelAndTheBackKeyDoesNothingElse) {
    open(InfoWindowType::GUEST_LOGIN_ERROR_TYPE);
    tapPart("retry");
    EXPECT_TRUE(sent("win_login_fail_retry"));
    EXPECT_TRUE(manager->windows().empty());
    open(InfoWindowType::WHEEL_ERROR);
    EXPECT_EQ(events().back(), "win_login_fail");  // kind 12 reports its opening as a login failure too
    // Cleared after the opening has been checked, so that an empty list after the tap proves that
    // retry sends nothing for the wheel.
    analytics->sent.clear();
    tapPart("retry");
    EXPECT_TRUE(events().empty());
    open(InfoWindowType::SOCIAL_EXIT_TYPE);
    // The back key must act like a cancel here: the window goes, but the disconnecting window that
    // the exit button would bring up is not asked for.
    manager->doBackButtonRules();
    EXPECT_TRUE(manager->windows().empty());
    EXPECT_FALSE(view.has("showSynchronizationWindow SOCIAL_EXIT"));
}

TEST_F(InfoWindowsTest, LogOutOpensTheDisconnectingWindowAndLeavesTheMachine) {
    loggedIn();
    open(InfoWindowType::SOCIAL_EXIT_TYPE);
    // Counted before the tap, so that logins made earlier cannot satisfy the wait below. It ends
    // only when the server has seen a further one.
    const size_t logins = server->count("login");
    tapPart("exit");
    EXPECT_TRUE(view.has("showSynchronizationWindow SOCIAL_EXIT"));
    EXPECT_TRUE(view.has("goToMainMenu"));
    EXPECT_TRUE(sent("logout_confirmation"));
    ASSERT_TRUE(pump([&] { return server->count("login") > logins; }));  // a fresh guest login
}

// The success window must also open when nothing was bought before: the amount falls back to 0,
// and the line ends after "for " with no name.
TEST_F(InfoWindowsTest, APurchaseErrorEndsWithAFullStopAndSuccessShowsTheAmount) {
    open(InfoWindowType::PURCHASE_ERROR_TYPE);
    const std::string text = textOf("text");
    EXPECT_EQ(text.back(), '.');
    tapPart("ok");
    open(InfoWindowType::PURCHASE_SUCCESS_TYPE);
    EXPECT_EQ(textOf("title"), "You purchased");
    EXPECT_EQ(textOf("amount"), "0");  // no last item
    EXPECT_EQ(textOf("text"), "for ");
    EXPECT_EQ(textOf("ribbonLabel"), "Congratulations!");
}

// The three success lines fit between the ribbon's label and the OK button: none runs under either.
TEST_F(InfoWindowsTest, SuccessLinesSitBetweenTheRibbonAndTheOkButton) {
    // Both success kinds have the same named lines, so they share the check. `above` holds the
    // lower edge of the previous line, starting with the ribbon's label, and each line must begin
    // at or below it. The order title, amount, text therefore matters.
    for (const InfoWindowType* kind : {&InfoWindowType::PURCHASE_SUCCESS_TYPE, &InfoWindowType::OFFER_SUCCESS}) {
        SCOPED_TRACE(kind->getName());
        open(*kind);
        const auto clip = manager->getTopWindow()->getWindowClip();
        const auto ok = clip->getChildByPath("ok");
        auto label = std::dynamic_pointer_cast<rt::TextField>(clip->getChildByPath("ribbonLabel"));
        ASSERT_TRUE(ok && label);
        double above = label->y() + label->boxHeight();
        for (const char* name : {"title", "amount", "text"}) {
            auto line = std::dynamic_pointer_cast<rt::TextField>(clip->getChildByPath(name));
            ASSERT_NE(line, nullptr) << name;
            // Half a unit of overlap is accepted, for rounding in the layout.
            EXPECT_GE(line->y(), above - 0.5) << name;
            above = line->y() + line->boxHeight();
        }
        EXPECT_LE(above, ok->y()) << "the last line runs under the OK button";
        // The coins picture is not one of the lines, so its lower edge is checked against the
        // button separately.
        const auto coins = clip->getChildByPath("coins");
        ASSERT_NE(coins, nullptr);
        EXPECT_LE(coins->y() + coins->height(), ok->y());
        tapPart("ok");
    }
}

TEST_F(InfoWindowsTest, CoinsInfoKindsTheirTextsEventsAndStoredKeys) {
    struct Case {
        const GameCoinsInfoWindowType* kind;
        const char* title;
        const char* open;
        // Compared letter for letter, so the three l's in the event of the last kind must stay as
        // long as the window sends them that way.
        const char* clear;
    };
    for (const Case& c :
         {Case{&GameCoinsInfoWindowType::DIVIDE_500000, "You've won more than 500 000 credits!", "win_backup_account",
               "win_backup_account_all_clear"},
          Case{&GameCoinsInfoWindowType::DIVIDE_800000, "You've won more than 800 000 credits!", "win_upper_limit",
               "win_upper_limit_all_clear"},
          Case{&GameCoinsInfoWindowType::DIVIDE_1000, "", "win_lower_limit", "win_lower_limit_alll_clear"}}) {
        // Each kind has its own key, ending in its type id, so switching one off leaves the others
        // alone.
        const std::string key = "key_show_pop_up_money_limit_" + std::to_string(c.kind->getTypeId());
        // Emptied for each kind, so that the comparison below can demand exactly one event for the
        // opening.
        analytics->sent.clear();
        manager->createGameCoinsInfoWindow(*c.kind);
        settle();
        EXPECT_EQ(textOf("title"), c.title);
        EXPECT_EQ(textOf("ribbonLabel"), "Congratulations!");
        EXPECT_EQ(events(), std::vector<std::string>{c.open});
        tapPart("ok");  // unchecked: nothing stored
        EXPECT_EQ(stored(key), 0u);
        // Opened a second time, because the first OK with an empty box closed the window and
        // stored nothing.
        manager->createGameCoinsInfoWindow(*c.kind);
        settle();
        tapPart("checkBox");
        tapPart("ok");
        EXPECT_EQ(stored(key), 1u);
        EXPECT_TRUE(sent(c.clear));
    }
    useLanguage("ru");
    // This kind was switched off in the loop above and is still expected to open here. The stored
    // flag does not stop `createGameCoinsInfoWindow`, whereas `createInfoWindow` refuses a kind
    // that was switched off.
    manager->createGameCoinsInfoWindow(GameCoinsInfoWindowType::DIVIDE_800000);
    EXPECT_EQ(textOf("title"), "Вы выиграли более 800\u00A0000 кредитов!");
    EXPECT_EQ(textOf("checkLabel"), "Больше не показывать");
}

}  // namespace
}  // namespace windowstest
