// The avatar choice: the row of the server's avatars with the player's framed, the arrows that
// page round it, the choice and the reset handed to the lobby view, and the refreshes the lobby
// sends, on a real lobby controller against the dev server.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/view/elements/AvatarLoader.h"
#include "app/view/windows/AvatarChoiceWindow.h"
#include "runtime/display/Image.h"
#include "tests/app/windows/AvatarNetwork.h"
#include "tests/app/windows/WindowsWorld.h"

namespace windowstest {
namespace {

using nlohmann::json;

std::string url(int i) { return "http://127.0.0.1:9/avatars/" + std::to_string(i) + ".png"; }

// Entries of ids 1.. with the addresses given.
json icons(const std::vector<std::string>& urls) {
    json out = json::array();
    for (size_t i = 0; i < urls.size(); ++i) out.push_back({{"id", i + 1}, {"image_url", urls[i]}});
    return out;
}

std::vector<std::string> urls(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(url(i));
    return out;
}

TEST(AvatarChoiceUrls, TheNonEmptyAddressesInTheListsOrderAtMostSeven) {
    using List = std::optional<std::vector<app::CustomUserAvatarData>>;
    auto list = [](const std::vector<std::string>& addresses) {
        std::vector<app::CustomUserAvatarData> out;
        for (size_t i = 0; i < addresses.size(); ++i) out.emplace_back(static_cast<int32_t>(i + 1), addresses[i]);
        return List(out);
    };
    struct Case {
        const char* what;
        List avatars;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"no list", std::nullopt, {}},
        {"an empty list", List(std::vector<app::CustomUserAvatarData>{}), {}},
        {"nine entries give the first seven", list(urls(1, 9)), urls(1, 7)},
        {"an empty address is skipped", list({url(1), "", url(3)}), {url(1), url(3)}},
        {"empty addresses do not count towards seven",
         list({"", url(1), url(2), "", url(3), url(4), url(5), url(6), url(7), url(8)}), urls(1, 7)},
        {"duplicate addresses stay", list({url(1), url(1), url(2)}), {url(1), url(1), url(2)}},
        {"only empty addresses", list({"", ""}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(app::AvatarChoiceWindow::getUrls(c.avatars), c.expected);
    }
}

class AvatarChoiceWindowTest : public WindowsTest {
protected:
    AvatarNetwork pictures{loop};

    void TearDown() override {
        pictures.stop();
        WindowsTest::TearDown();
    }

    // The lobby logged in with this list and the player's icon id (none: no choice).
    json reply(const std::vector<std::string>& addresses, json iconId = "false") const {
        json r = initReply();
        r["images"] = {{"users_icons", icons(addresses)}};
        r["user"]["icon_id"] = std::move(iconId);
        return r;
    }
    void loggedInWith(const json& r) {
        scriptInit(r);
        loggedIn();
    }
    app::AvatarChoiceWindow* window() const { return manager->getWindowByType<app::AvatarChoiceWindow>(); }
    app::AvatarChoiceWindow& open() {
        manager->createAvatarChoiceWindows();
        settle();
        app::AvatarChoiceWindow* w = window();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // The lobby's next init reply, handed on to the window as the root view does.
    void refreshWith(const json& r) {
        scriptInit(r);
        const size_t before = view.count("refreshAvatarsWindow");
        controller->refreshInitData();
        ASSERT_TRUE(pump([&] { return view.count("refreshAvatarsWindow") > before; }));
        const auto& avatars = controller->getCustomAvatars();
        manager->refreshAvatarsWindow(avatars && !avatars->empty());
        frame();
    }
    rt::DisplayObjectPtr part(const std::string& path) const {
        return window() ? window()->getWindowClip()->getChildByPath(path) : nullptr;
    }
    std::vector<std::string> visibleAvatars() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < app::AvatarChoiceWindow::MAX_AVATARS_COUNT; ++i) {
            const auto a = part("avatars/avatar" + std::to_string(i));
            if (a && a->visible()) out.push_back("avatar" + std::to_string(i));
        }
        return out;
    }
    double xOf(const std::string& path) const {
        const auto p = part(path);
        return p ? p->x() : -1;
    }
    bool frameShown() const {
        const auto f = part("avatars/frame");
        return f && f->visible();
    }
    // The frame sits over the selected avatar, and the big picture asks for its address.
    void expectSelected(int index) {
        app::AvatarChoiceWindow* w = window();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->getSelectIndex(), index);
        ASSERT_TRUE(frameShown());
        const std::string avatar = "avatars/avatar" + std::to_string(index);
        EXPECT_DOUBLE_EQ(xOf("avatars/frame"), xOf(avatar));
        EXPECT_DOUBLE_EQ(part("avatars/frame")->y(), part(avatar)->y());
        EXPECT_EQ(w->bigAvatarUrl(), w->shownUrls().at(static_cast<size_t>(index)));
    }
    // The n shown avatars stand in one row across the window with equal gaps between
    // neighbours, centred, clear of the window's edges.
    void expectRowOf(size_t n) {
        const double width = part("background")->width();
        const double side = part("avatars/frame")->width();
        ASSERT_GT(n, 0u);
        const double first = xOf("avatars/avatar0"), last = xOf("avatars/avatar" + std::to_string(n - 1));
        EXPECT_NEAR(first, width - (last + side), 1e-6) << "centred";
        EXPECT_GT(first, 9) << "inside the frame";
        if (n > 1) {
            EXPECT_GT(first, (last - first) / static_cast<double>(n - 1) - side) << "the edges are no tighter";
        }
        for (size_t i = 1; i < n; ++i)
            EXPECT_NEAR(xOf("avatars/avatar" + std::to_string(i)) - xOf("avatars/avatar" + std::to_string(i - 1)),
                        (last - first) / static_cast<double>(n - 1), 1e-6)
                << i;
    }
    std::string lastAvatarCall() const {
        const auto calls = view.only({"setUserAvatar"});
        return calls.empty() ? "<none>" : calls.back();
    }
};

TEST_F(AvatarChoiceWindowTest, OpensOnTheListWithThePlayersAvatarFramedOrTheFirst) {
    struct Case {
        const char* what;
        std::vector<std::string> addresses;
        json iconId;
        std::vector<std::string> shown;
        int selected;
    };
    const std::vector<Case> cases = {
        {"nine entries show the first seven", urls(1, 9), "false", urls(1, 7), 0},
        {"an empty address is skipped, the row is laid out for two", {url(1), "", url(3)}, 3, {url(1), url(3)}, 1},
        {"the player's avatar is the fifth", urls(1, 7), 5, urls(1, 7), 4},
        {"the player's avatar beyond the seven shown", urls(1, 9), 9, urls(1, 7), 0},
        {"an id the list does not hold", urls(1, 3), 42, urls(1, 3), 0},
        {"the same address twice: the last of the two",
         {url(1), url(2), url(2), url(3)},
         2,
         {url(1), url(2), url(2), url(3)},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loggedInWith(reply(c.addresses, c.iconId));
        app::AvatarChoiceWindow& w = open();
        EXPECT_EQ(w.shownUrls(), c.shown);
        EXPECT_EQ(visibleAvatars().size(), c.shown.size());
        EXPECT_EQ(w.madeAvatars(), c.shown.size());
        expectRowOf(c.shown.size());
        expectSelected(c.selected);
        w.closeWindow();
        frame();
    }
}

TEST_F(AvatarChoiceWindowTest, TheArrowsPageRoundTheRowAndATapSelectsAnAvatar) {
    loggedInWith(reply(urls(1, 4), 1));
    open();
    struct Step {
        const char* tap;
        int selected;
    };
    const std::vector<Step> steps = {
        {"left", 3},                                                 // from the first, the last
        {"left", 2},          {"right", 3},           {"right", 0},  // from the last, the first
        {"right", 1},         {"avatars/avatar3", 3}, {"avatars/avatar0", 0},
        {"avatars/frame", 0},  // the frame takes no presses: the avatar below it does
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tap);
        tapPart(s.tap);
        expectSelected(s.selected);
    }
    EXPECT_EQ(view.count("setUserAvatar"), 0u) << "paging sends nothing";
    EXPECT_EQ(classNames(), std::vector<std::string>{"AvatarChoiceWindow"});
}

TEST_F(AvatarChoiceWindowTest, ChooseAndResetHandTheChoiceToTheLobbyViewAndClose) {
    struct Case {
        const char* what;
        std::vector<std::string> taps;
        std::string call;
    };
    const std::vector<Case> cases = {
        {"choose the player's own", {"choose"}, "setUserAvatar " + url(2)},
        {"choose after paging", {"right", "right", "choose"}, "setUserAvatar " + url(4)},
        {"choose a tapped one", {"avatars/avatar0", "choose"}, "setUserAvatar " + url(1)},
        {"reset sends none", {"reset"}, "setUserAvatar "},
        {"reset after paging still sends none", {"left", "reset"}, "setUserAvatar "},
        {"the cross sends nothing", {"cross"}, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loggedInWith(reply(urls(1, 4), 2));
        view.calls.clear();
        open();
        for (const std::string& t : c.taps) tapPart(t);
        EXPECT_EQ(lastAvatarCall(), c.call);
        EXPECT_LE(view.count("setUserAvatar"), 1u);
        EXPECT_EQ(window(), nullptr) << "closed at once, without waiting for the server";
    }
}

TEST_F(AvatarChoiceWindowTest, TheBackKeyClosesWithoutAChoice) {
    loggedInWith(reply(urls(1, 3), 1));
    open();
    manager->doBackButtonRules();
    frame();
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(view.count("setUserAvatar"), 0u);
}

TEST_F(AvatarChoiceWindowTest, RefreshesLayTheRowOutAgainOnlyWhenTheListChanges) {
    loggedInWith(reply(urls(1, 7), 6));
    app::AvatarChoiceWindow& w = open();
    expectSelected(5);

    // Shrinking to four: the three beyond are hidden, not dropped, and the first is selected
    // (the player's avatar is gone from the list).
    refreshWith(reply(urls(1, 4), 6));
    ASSERT_EQ(window(), &w);
    EXPECT_EQ(w.shownUrls(), urls(1, 4));
    EXPECT_EQ(w.madeAvatars(), 7u);
    EXPECT_EQ(visibleAvatars(), (std::vector<std::string>{"avatar0", "avatar1", "avatar2", "avatar3"}));
    expectRowOf(4);
    expectSelected(0);

    // Unchanged list after paging away: back to the player's avatar, or the first without one.
    tapPart("left");
    expectSelected(3);
    refreshWith(reply(urls(1, 4), 2));
    expectSelected(1);
    tapPart("right");
    refreshWith(reply(urls(1, 4)));
    expectSelected(0);

    // Growing again reuses the avatars made, with their new addresses.
    refreshWith(reply({url(9), url(8), url(7), url(6), url(5), url(4)}, 3));
    EXPECT_EQ(w.madeAvatars(), 7u);
    EXPECT_EQ(w.shownUrls(), (std::vector<std::string>{url(9), url(8), url(7), url(6), url(5), url(4)}));
    EXPECT_EQ(visibleAvatars().size(), 6u);
    expectRowOf(6);
    expectSelected(2);

    // A list without a usable address leaves the row as it was.
    refreshWith(reply({"", ""}, 1));
    ASSERT_EQ(window(), &w);
    EXPECT_EQ(w.shownUrls().size(), 6u);
    EXPECT_EQ(visibleAvatars().size(), 6u);
    expectSelected(2);

    // No list at all: the lobby closes the window.
    json bare = initReply();
    refreshWith(bare);
    EXPECT_EQ(window(), nullptr);
}

TEST_F(AvatarChoiceWindowTest, OpensOnlyWithAListAndOnceAtATime) {
    loggedInWith(initReply());  // no "images"
    manager->createAvatarChoiceWindows();
    EXPECT_EQ(window(), nullptr);
    loggedInWith(reply({"", ""}));
    EXPECT_TRUE(controller->getCustomAvatars());
    app::AvatarChoiceWindow& empty = open();
    // A list without any usable address: empty, nothing selected, the arrows do nothing and
    // choose only closes.
    EXPECT_TRUE(empty.shownUrls().empty());
    EXPECT_EQ(empty.getSelectIndex(), -1);
    EXPECT_FALSE(frameShown());
    tapPart("left");
    tapPart("right");
    EXPECT_EQ(empty.getSelectIndex(), -1);
    EXPECT_FALSE(frameShown());
    tapPart("choose");
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(view.count("setUserAvatar"), 0u);

    loggedInWith(reply(urls(1, 3)));
    open();
    manager->createAvatarChoiceWindows();
    settle();
    EXPECT_EQ(classNames(), std::vector<std::string>{"AvatarChoiceWindow"});
    window()->closeWindow();
    frame();

    // Not over an error window.
    manager->createErrorWindow(false);
    manager->createAvatarChoiceWindows();
    settle();
    EXPECT_EQ(classNames(), std::vector<std::string>{"ErrorWindow"});
}

TEST_F(AvatarChoiceWindowTest, TextsInBothLanguages) {
    struct Case {
        const char* language;
        const char* title;
        const char* choose;
        const char* reset;
    };
    const std::vector<Case> cases = {
        {"en", "Choose image:", "Choose", "Reset"},
        {"ru", "Выберите изображение:", "Выбрать", "Сбросить"},
    };
    loggedInWith(reply(urls(1, 2)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        useLanguage(c.language);
        app::AvatarChoiceWindow& w = open();
        const auto title = part("title");
        ASSERT_NE(title, nullptr);
        ASSERT_NE(title->shownText(), nullptr);
        EXPECT_EQ(*title->shownText(), c.title);
        EXPECT_EQ(labelOf("choose"), c.choose);
        EXPECT_EQ(labelOf("reset"), c.reset);
        w.closeWindow();
        frame();
    }
}

TEST_F(AvatarChoiceWindowTest, PicturesComeFromTheServerAndOneThatFailsStaysEmpty) {
    loggedIn();  // the dev server's own list, whose pictures it serves
    const auto& avatars = controller->getCustomAvatars();
    ASSERT_TRUE(avatars && avatars->size() > app::AvatarChoiceWindow::MAX_AVATARS_COUNT);
    std::vector<std::string> addresses;
    for (const auto& a : *avatars) addresses.push_back(a.url);
    const std::string missing = addresses[0].substr(0, addresses[0].rfind('/') + 1) + "none.png";
    addresses.insert(addresses.begin() + 1, missing);
    loggedInWith(reply(addresses, 3));
    open();
    auto loader = [&](const std::string& path) { return std::dynamic_pointer_cast<app::AvatarLoader>(part(path)); };
    ASSERT_TRUE(pump([&] {
        frame();
        for (size_t i = 0; i < app::AvatarChoiceWindow::MAX_AVATARS_COUNT; ++i) {
            const auto l = loader("avatars/avatar" + std::to_string(i) + "/face/picture");
            if (!l || l->isLoading()) return false;
        }
        return loader("bigAvatar") && !loader("bigAvatar")->isLoading();
    }));
    const auto big = loader("bigAvatar");
    ASSERT_TRUE(big->isLoaded());
    EXPECT_EQ(big->getSource(), addresses[2]);
    ASSERT_NE(big->texture(), nullptr);
    // Drawn inside the big frame at the frame's inner size, whatever the picture's own size.
    const auto bigFrame = part("bigFrame");
    EXPECT_GT(big->x(), bigFrame->x());
    EXPECT_LT(big->x() + big->width(), bigFrame->x() + bigFrame->width());
    EXPECT_GT(big->y(), bigFrame->y());
    EXPECT_LT(big->y() + big->height(), bigFrame->y() + bigFrame->height());
    for (size_t i = 0; i < app::AvatarChoiceWindow::MAX_AVATARS_COUNT; ++i) {
        SCOPED_TRACE(i);
        const auto l = loader("avatars/avatar" + std::to_string(i) + "/face/picture");
        if (i == 1) {
            // No stand-in picture: nothing shows, and nothing is cached.
            EXPECT_FALSE(l->isLoaded());
            EXPECT_EQ(l->texture(), nullptr);
            EXPECT_EQ(app::AvatarLoader::getCashed(missing), nullptr);
        } else {
            EXPECT_TRUE(l->isLoaded());
            EXPECT_NE(app::AvatarLoader::getCashed(addresses[i]), nullptr);
            EXPECT_LT(l->width(), part("avatars/frame")->width());
        }
    }
    // The failed one selected: the big frame is empty too.
    tapPart("avatars/avatar1");
    EXPECT_EQ(loader("bigAvatar")->texture(), nullptr);
    // Another selection is drawn from the cache at once, without a fetch.
    tapPart("avatars/avatar4");
    EXPECT_TRUE(loader("bigAvatar")->isLoaded());
    EXPECT_TRUE(loader("bigAvatar")->showsCachedBitmap());
}

TEST_F(AvatarChoiceWindowTest, AClosedWindowsFetchesEndWithIt) {
    loggedIn();
    // Closed before any picture came: its fetches are dropped, so the next window's are the
    // only ones that reach the cache.
    manager->createAvatarChoiceWindows();
    ASSERT_NE(window(), nullptr);
    window()->closeWindow();
    frame();
    EXPECT_EQ(window(), nullptr);
    app::AvatarChoiceWindow& w = open();
    const size_t shown = w.shownUrls().size();
    // The big picture fetches the selected address beside its small avatar: one copy more.
    ASSERT_TRUE(pump([&] {
        frame();
        return app::AvatarLoader::cashCopyCount() >= shown + 1;
    }));
    settle();
    EXPECT_EQ(app::AvatarLoader::cashAddressCount(), shown);
    EXPECT_EQ(app::AvatarLoader::cashCopyCount(), shown + 1);
}

}  // namespace
}  // namespace windowstest
