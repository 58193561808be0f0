// The wheel clip and the wheel window on the generated resources, driven frame by frame on the
// manual clock: the clip's spin-up, stop and slow-down onto a sector, its answer time-out and
// sound index; the window's texts and layouts for free, paid and first spins and the day's
// limit, the Total panel rule, a spin from its tap to the win, the purchase of a paid spin and
// the replies the wheel cannot stop on.
#include "app/view/windows/WheelWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/controller/ShopController.h"
#include "app/controller/WheelController.h"
#include "app/view/windows/WheelClip.h"
#include "runtime/kit/Button.h"
#include "tests/app/controller/ShopFakes.h"
#include "tests/app/controller/WheelFakes.h"
#include "tests/app/windows/WindowsWorld.h"

namespace {

using app::StateRotation;
using app::WheelClip;
using app::WheelWindow;
using wheeltest::json;
using wheeltest::wheelJson;
// All angles here are in radians, and a sector is a tenth of a turn, kPi / 5.
constexpr double kPi = std::numbers::pi;

// Angles of one direction: the display list keeps -pi as pi.
::testing::AssertionResult sameAngle(double a, double b) {
    // std::remainder brings the difference to the nearest multiple of a full turn, so -pi and pi
    // differ by 2 pi, leave 0 and count as equal. A plain comparison would fail for a wheel
    // resting on sector 5, whose rest angle lies on that seam.
    if (std::abs(std::remainder(a - b, 2 * kPi)) < 1e-12) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " and " << b << " are different angles";
}

// Builds the server's answer to a spin. The callers keep coins equal to the entry of wheel_data at
// index, for example index 4 with 50 coins, so the label at the pointer can be compared with the
// win. An index outside 0 to 9 makes a reply that no sector matches.
json spinReply(int index, int coins) {
    return {{"complete", true},
            {"wheel",
             {{"wheel_data", {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}}, {"wheel_id", index}, {"coins_win", coins}}}};
}

// Fixture for both the clip and the window. Clip tests call makeClip and read the reports gathered
// in stops; window tests set a record with game.hold, load prices with products, then call open.
// The replies of game are given by hand, so a test decides at which moment of the turn an answer
// arrives.
class WheelTest : public windowstest::WindowsTest {
protected:
    // The base goes first because the shop is built from its view and clock. The stop index is
    // static and outlives a window, so without the reset a test would start on the sector where an
    // earlier one stopped.
    void SetUp() override {
        windowstest::WindowsTest::SetUp();
        WheelWindow::currentStopWheelIndex = 0;
        host.shop = shoptest::shopOf(shoptest::catalogue());
        shop = std::make_unique<app::ShopController>(host, view, &store, nullptr, clock);
    }
    // The window holds the shop as a raw pointer, so it is closed and released before the shop.
    // The base is taken down last, as the members were built on its objects.
    void TearDown() override {
        if (window && window->isCreated()) window->closeWindow();
        window.reset();
        clip.reset();
        shop.reset();
        windowstest::WindowsTest::TearDown();
    }
    // Rounds up to whole frames of 1000 / 60 ms, so a wait may run a little long but does not fall
    // short: 10 ms still gives one frame. Time limits in the tests therefore leave a margin on
    // both sides.
    void runFor(double ms) {
        const int frames = static_cast<int>(std::ceil(ms / (1000.0 / 60.0)));
        for (int i = 0; i < frames; ++i) frame();
    }
    // Each product's price is "$" followed by its id, which is why the window is expected to show
    // "for $w1". The list is stored before the event is raised, so a listener that reads it on the
    // event finds the new products.
    void products(const std::vector<std::string>& ids) {
        std::vector<app::StoreProduct> list;
        for (const auto& id : ids) list.push_back({id, "$" + id, "1", "USD"});
        store.products = list;
        store.raise(app::PurchaseEvent::PRODUCT_DETAILS_LOADED);
    }
    // Each report of the clip is appended to stops, sector or -1 alike. A test that makes several
    // clips takes the old one off the stage first, since replacing the pointer alone leaves the
    // stage's child in place.
    void makeClip(int32_t initIndex = 0) {
        clip = std::make_shared<WheelClip>(initIndex, clock);
        clip->setOnStopFunction([this](int32_t s) { stops.push_back(s); });
        gpu->stage().addChild(clip);
    }
    // The record and the prices have to be in place before this call if the first layout is to
    // show them. The shop must outlive the window, which gets only its raw pointer.
    void open() {
        window = std::make_shared<WheelWindow>(
            windowsLayer, [this](app::AbstractWindow&) { ++closes; }, &loop, game, shop.get(), view);
        window->addWindowToStage();
        settle();
    }
    rt::DisplayObjectPtr part(const std::string& path) const { return window->getWindowClip()->getChildByPath(path); }
    // Looks at the part's own flag and alpha, not at its parents. A missing part counts as hidden,
    // so a test that expects something hidden would also accept a wrong path.
    bool visible(const std::string& path) const {
        auto p = part(path);
        return p && p->visible() && p->alpha() > 0;
    }
    // A path without a text field gives a marker naming that path, so a comparison fails with a
    // readable message instead of dereferencing null.
    std::string text(const std::string& path) const {
        auto t = std::dynamic_pointer_cast<rt::TextField>(part(path));
        return t ? t->text() : "<no " + path + ">";
    }
    std::string label(const std::string& path) const {
        auto b = std::dynamic_pointer_cast<rt::Button>(part(path));
        return b ? b->label() : "<no " + path + ">";
    }
    // True means that the touch landed on the part, not that the button acted on it. The frame
    // afterwards lets the tap take effect before the test reads the state.
    bool tap(const std::string& path) {
        auto p = part(path);
        if (!p || !gpu->touches().tap(*p)) return false;
        frame();
        return true;
    }
    size_t errors() const { return view.count("showInfoWindow WHEEL_ERROR"); }

    shoptest::FakeHost host;
    shoptest::FakeStore store;
    std::unique_ptr<app::ShopController> shop;
    wheeltest::FakeWheelGame game;
    std::shared_ptr<WheelWindow> window;
    std::shared_ptr<WheelClip> clip;
    std::vector<int32_t> stops;
    int closes = 0;
};

// ---- the clip ------------------------------------------------------------------------------

TEST(WheelClipAngles, RestAngleReadingIndexAndSoundIndex) {
    // Sector i rests at -i * pi / 5, wrapped into the range above -pi up to and including pi.
    // Index 6 gives -6 pi / 5, which wraps to 4 pi / 5, while index 5 stays at pi.
    for (int32_t i = 0; i < 10; ++i) {
        const double rest = WheelClip::index2rotation(i);
        EXPECT_GT(rest, -kPi - 1e-12) << i;
        EXPECT_LE(rest, kPi) << i;
        EXPECT_NEAR(std::remainder(rest + 2 * kPi * i / 10, 2 * kPi), 0, 1e-12) << i;
    }
    EXPECT_DOUBLE_EQ(WheelClip::index2rotation(4), -4 * kPi / 5);
    EXPECT_DOUBLE_EQ(WheelClip::index2rotation(6), 4 * kPi / 5);
    struct Case {
        double angle;
        int32_t index, sound;
    };
    // The index is the whole number of sectors in the angle taken from 0 to 2 pi, and the sound
    // index is the nearest whole number. At 0.35 pi the quotient is 1.75, giving index 1 and sound
    // 2; at -pi / 20 it is 9.75, giving 9 and 10. The angles with 1e-9 added lie just past a half,
    // where only the sound index changes.
    const std::vector<Case> cases = {
        {0, 0, 0},          {0.05 * kPi, 0, 0},       {0.35 * kPi, 1, 2},
        {-kPi / 20, 9, 10}, {0.1 * kPi + 1e-9, 0, 1}, {0.3 * kPi + 1e-9, 1, 2},
        {kPi, 5, 5},        {-0.5 * kPi, 7, 8},       {-1e-9, 9, 10},
        {0.95 * kPi, 4, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WheelClip::indexAt(c.angle), c.index) << c.angle / kPi << " pi";
        EXPECT_EQ(WheelClip::soundIndexAt(c.angle), c.sound) << c.angle / kPi << " pi";
    }
    // Eleven changes of the sound index per turn.
    int changes = 0;
    int32_t last = WheelClip::soundIndexAt(1e-6);
    const int steps = 20000;
    // The sound index runs from 0 to 10, so a turn has ten changes at the half sectors and an
    // eleventh where 10 falls back to 0. The walk starts just past 0 and ends on the same angle,
    // so that last change is counted once.
    for (int step = 1; step <= steps; ++step) {
        double angle = 1e-6 + 2 * kPi * step / steps;
        if (angle > kPi) angle -= 2 * kPi;
        const int32_t now = WheelClip::soundIndexAt(angle);
        if (now != last) ++changes;
        last = now;
    }
    EXPECT_EQ(changes, 11);
}

TEST(WheelClipEase, BackOutPassesItsEndAndSwingsBack) {
    // The expected values fit 1 + u * u * (2.2 * u + 1.2) with u = t - 1. The bracket is zero at u
    // = -6/11, so the end is first reached at t = 5/11, and the peak of 1.0529 lies at u = -4/11,
    // which is t = 7/11.
    const auto& e = app::BackOutWheel::ease;
    EXPECT_NEAR(e.getRatio(0), 0, 1e-12);
    EXPECT_NEAR(e.getRatio(1), 1, 1e-12);
    EXPECT_NEAR(e.getRatio(5.0 / 11), 1, 1e-12);
    EXPECT_NEAR(e.getRatio(7.0 / 11), 1.0529, 1e-4);
    EXPECT_LT(e.getRatio(0.4), 1);
    EXPECT_GT(e.getRatio(0.9), 1);
}

TEST_F(WheelTest, ClipStopsExactlyOnEachSectorsRestAngle) {
    for (int32_t sector = 0; sector < 10; ++sector) {
        SCOPED_TRACE(sector);
        stops.clear();
        // Starting on sector 3 rather than 0 shows that the target does not depend on a start
        // angle of zero. The pass with sector 3 also covers a stop on the sector the wheel left
        // from.
        makeClip(3);
        EXPECT_TRUE(sameAngle(clip->rotation(), WheelClip::index2rotation(3)));
        clip->startRotate();
        EXPECT_EQ(clip->getStateRotation(), StateRotation::SPEED_UP);
        runFor(3200);
        EXPECT_EQ(clip->getStateRotation(), StateRotation::SPEED_CONSTANT);
        // This is the end speed of a sine ease-in over two turns in 3000 ms: 4 pi * (pi / 2) /
        // 3000, about 0.0066 radians per ms. The turn thus goes on without a jump when the spin-up
        // ends.
        EXPECT_NEAR(clip->getRotateSpeed(), 2 * kPi * kPi / 3000, 0.0005);
        EXPECT_TRUE(clip->isTimeOutArmed());
        clip->setStopIndex(sector);
        // At constant speed a turn takes 3000 / pi, about 955 ms. The 1500 ms that follow are more
        // than one turn, so the wheel passes the point where it may begin to slow down, whatever
        // the sector.
        runFor(1500);
        EXPECT_EQ(clip->getStateRotation(), StateRotation::SPEED_DOWN);
        EXPECT_FALSE(clip->isTimeOutArmed());
        runFor(10500);
        EXPECT_EQ(clip->getStateRotation(), StateRotation::DONE);
        EXPECT_EQ(stops, std::vector<int32_t>{sector});
        EXPECT_TRUE(sameAngle(clip->rotation(), WheelClip::index2rotation(sector)));
        // sameAngle would also accept 6 pi / 5 here. The exact comparison shows that the rotation
        // ends as the wrapped value itself, with no rest left over from the easing.
        if (sector == 4) {
            EXPECT_DOUBLE_EQ(clip->rotation(), -4 * kPi / 5);
        }
        // The sector reached becomes the start of the next spin, and the angle to which stopWheel
        // returns.
        EXPECT_EQ(clip->getInitRotationIndex(), sector);
        EXPECT_FALSE(clip->isFrameHandlerOn());
        clip->removeFromParent();
    }
    EXPECT_DOUBLE_EQ(WheelClip::index2rotation(4), -4 * kPi / 5);
}

TEST_F(WheelTest, ClipStopGivenDuringTheSpinUpSkipsTheConstantPhase) {
    makeClip(0);
    clip->startRotate();
    runFor(600);
    // The stop lies three sectors ahead of the current one, so the wheel reaches it soon, well
    // before the spin-up's 3000 ms are over. The later wait of 3000 ms then crosses that end while
    // the slow-down is running.
    clip->setStopIndex((clip->getCurrentIndex() + 3) % 10);
    runFor(800);
    EXPECT_EQ(clip->getStateRotation(), StateRotation::SPEED_DOWN);
    runFor(3000);
    EXPECT_EQ(clip->getStateRotation(), StateRotation::SPEED_DOWN) << "the spin-up's end must not restart the turn";
    EXPECT_FALSE(clip->isTimeOutArmed());
    runFor(10000);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_TRUE(sameAngle(clip->rotation(), WheelClip::index2rotation(stops[0])));
}

// A start counts only when the wheel is at rest, and a stop only while it turns and has none yet.
// Stopping by force drops the pending sector and goes back to the angle the spin started from,
// without a call to the stop function.
TEST_F(WheelTest, ClipIgnoresStartsAndStopsOutOfTurn) {
    makeClip(2);
    clip->setStopIndex(5);
    EXPECT_EQ(clip->getStopIndex(), -1) << "while resting";
    clip->startRotate();
    runFor(200);
    const double angle = clip->rotation();
    clip->startRotate();
    EXPECT_EQ(clip->getStateRotation(), StateRotation::SPEED_UP);
    EXPECT_DOUBLE_EQ(clip->rotation(), angle);
    clip->setStopIndex(-1);
    EXPECT_EQ(clip->getStopIndex(), -1);
    clip->setStopIndex(7);
    clip->setStopIndex(8);
    EXPECT_EQ(clip->getStopIndex(), 7) << "the first stop of a spin holds";
    clip->stopWheel();
    EXPECT_EQ(clip->getStateRotation(), StateRotation::DONE);
    EXPECT_TRUE(sameAngle(clip->rotation(), WheelClip::index2rotation(2)));
    EXPECT_EQ(clip->getStopIndex(), -1);
    runFor(15000);
    EXPECT_TRUE(stops.empty()) << "a stopped wheel reports nothing";
}

TEST_F(WheelTest, ClipReportsTheAnswerTimeOutOnceAfterSixtySecondsOfConstantSpeed) {
    makeClip(0);
    clip->startRotate();
    EXPECT_FALSE(clip->isTimeOutArmed()) << "armed only at constant speed";
    runFor(3100);
    ASSERT_EQ(clip->getStateRotation(), StateRotation::SPEED_CONSTANT);
    // The time-out counts from the end of the spin-up, near 3000 ms, so it is due near 63000. The
    // first wait ends at 62100 and the next at 63600, one on each side.
    runFor(59000);
    EXPECT_TRUE(stops.empty());
    runFor(1500);
    // The time-out uses the same function as a finished spin, with -1 in place of a sector, so the
    // owner has to tell the two apart.
    EXPECT_EQ(stops, std::vector<int32_t>{-1});
    EXPECT_EQ(clip->getStateRotation(), StateRotation::SPEED_CONSTANT) << "it turns until its owner stops it";
    runFor(61000);
    EXPECT_EQ(stops, std::vector<int32_t>{-1});
    clip->stopWheel();
    clip->startRotate();
    // 2000 ms is still within the spin-up, so this spin is stopped before its time-out is armed.
    runFor(2000);
    clip->stopWheel();
    runFor(70000);
    EXPECT_EQ(stops.size(), 1u) << "a stopped spin leaves no time-out running";
}

TEST_F(WheelTest, ClipTicksAsTheSectorsPass) {
    makeClip(0);
    clip->startRotate();
    frame();
    EXPECT_EQ(clip->getTickCount(), 1) << "the first frame of a spin ticks";
    runFor(3000);
    // Two turns in the spin-up, eleven index changes a turn; frames may step over a few.
    EXPECT_GE(clip->getTickCount(), 18);
    EXPECT_LE(clip->getTickCount(), 24);
}

TEST_F(WheelTest, ClipLabelsShowAtMostFiveCharactersFromTheOutside) {
    makeClip(0);
    // The second argument sets the labels at once. Without it the change is spread over a fade,
    // and the shown values stay old for a while.
    clip->setValues({123456, 7, 1000, 2500, 5, 60, 700, 8000, 90000, 10}, true);
    const auto& views = clip->getValueViews();
    ASSERT_EQ(views.size(), 10u);
    EXPECT_EQ(views[0]->shownValue(), "12345");
    EXPECT_EQ(views[1]->shownValue(), "7");
    ASSERT_EQ(views[0]->getTextFields().size(), 5u);
    for (size_t p = 0; p < 5; ++p) {
        const auto& f = views[0]->getTextFields()[p];
        EXPECT_DOUBLE_EQ(f->fontSize(), 50.0 - 4.0 * static_cast<double>(p));
        EXPECT_DOUBLE_EQ(f->x(), -100);
        EXPECT_DOUBLE_EQ(f->y(), -50 + 50.0 * static_cast<double>(p));
    }
    // Label i sits at i * pi / 5 on a circle of radius 390, and the wheel rests on sector i at
    // minus that angle. The two cancel, so the label of the rest sector stands at angle 0, at the
    // pointer.
    for (int i = 0; i < 10; ++i) {
        const double a = i * kPi / 5;
        EXPECT_NEAR(views[static_cast<size_t>(i)]->x(), 390 * std::cos(a), 1e-9);
        EXPECT_NEAR(views[static_cast<size_t>(i)]->y(), 390 * std::sin(a), 1e-9);
    }
    clip->setValues({1, 2, 3, 4, 5, 6, 7, 8, 9}, true);
    EXPECT_EQ(views[0]->shownValue(), "12345") << "nine values change nothing";
    clip->setValues({4321, 1, 1, 1, 1, 1, 1, 1, 1, 1}, true);
    EXPECT_EQ(views[0]->shownValue(), "4321");
    // A four-character value fills the first four fields, and the fifth is hidden so that the old
    // "5" does not remain.
    EXPECT_FALSE(views[0]->getTextFields()[4]->visible());
    // Without the fast set the labels fade out, change, and fade back in a second later.
    clip->setValues({9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, false);
    runFor(500);
    EXPECT_EQ(views[0]->shownValue(), "4321");
    EXPECT_LT(clip->getTextSprite()->alpha(), 1);
    runFor(700);
    EXPECT_EQ(views[0]->shownValue(), "9");
    runFor(2200);
    EXPECT_DOUBLE_EQ(clip->getTextSprite()->alpha(), 1);
}

// ---- the window ----------------------------------------------------------------------------

TEST_F(WheelTest, TextsForFreePaidFirstSpinsAndTheDayLimit) {
    struct Case {
        const char* name;
        const char* language;
        std::vector<int> history;
        bool free;
        int id;
        bool withProducts;
        std::string start;  // "" when hidden
        std::string price;  // "" when hidden or empty
        std::string tries;  // "" when hidden
        std::string win;
        std::string titleText;  // "" when hidden
        bool dayLimit;
    };
    const std::string dayLimitEn = "You have used\nall attempts.\nCome back tomorrow!";
    // The number of tries is the count of zeros in the history: {500, 0, 0} leaves two, and a
    // history without zeros gives the day's limit. The win is the last value that is not zero. An
    // id of 1 changes both: the tries are hidden and the win stays "0" even with 800 in the
    // history.
    const std::vector<Case> cases = {
        {"free", "en", {0, 0, 0}, true, 2, true, "Spin!", "Free spin", "You can spin 3 more times", "0", "", false},
        {"paid",
         "en",
         {500, 0, 0},
         false,
         3,
         true,
         "Spin more!",
         "for $w1",
         "You can spin 2 more times",
         "500",
         "",
         false},
        {"the last try",
         "en",
         {500, 300, 0},
         false,
         4,
         true,
         "Spin more!",
         "for $w1",
         "You can spin 1 more time",
         "300",
         "",
         false},
        {"paid without a price",
         "en",
         {500, 0, 0},
         false,
         3,
         false,
         "",
         "",
         "You can spin 2 more times",
         "500",
         "",
         false},
        {"the first spin", "en", {0, 0, 0}, true, 1, true, "Spin!", "Free spin", "", "0", "", false},
        {"the first spin with an earlier win",
         "en",
         {800, 0, 0},
         false,
         1,
         true,
         "Spin more!",
         "for $w1",
         "",
         "0",
         "",
         false},
        {"the day's limit", "en", {500, 300, 700}, false, 5, true, "", "", "", "700", dayLimitEn, true},
        {"free, in Russian",
         "ru",
         {0, 0, 0},
         true,
         2,
         true,
         "Крутить!",
         "Бесплатное вращение",
         "Можно крутить еще 3 раза",
         "0",
         "",
         false},
        {"paid, in Russian",
         "ru",
         {100, 0, 0, 0, 0, 0},
         false,
         2,
         true,
         "Крутить еще!",
         "за $w1",
         "Можно крутить еще 5 раз",
         "100",
         "",
         false},
        {"the day's limit, in Russian",
         "ru",
         {100},
         false,
         2,
         true,
         "",
         "",
         "",
         "100",
         "Вы использовали\nвсе попытки.\nВозвращайтесь завтра!",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useLanguage(c.language);
        game.hold(wheelJson(c.history, c.free, c.id));
        // A new shop has no prices loaded, so the case without a price is not served the one from
        // a case before it. The old shop can be replaced here because the previous pass has
        // already released its window.
        shop = std::make_unique<app::ShopController>(host, view, &store, nullptr, clock);
        if (c.withProducts) products({"c1", "w1"});
        open();
        EXPECT_EQ(visible("start") ? label("start") : "", c.start);
        EXPECT_EQ(visible("price") ? text("price") : "", c.price);
        EXPECT_EQ(visible("tries") ? text("tries") : "", c.tries);
        EXPECT_EQ(text("winPanel/value"), c.win);
        EXPECT_EQ(visible("titleText") ? text("titleText") : "", c.titleText);
        EXPECT_EQ(visible("title"), !c.dayLimit) << "the title image";
        EXPECT_EQ(window->isDayLimitLayout(), c.dayLimit);
        // The day's layout moves the panels down to where the start button stood.
        EXPECT_DOUBLE_EQ(part("winPanel")->y(), c.dayLimit ? part("start")->y() : 150);
        EXPECT_FALSE(visible("glow"));
        window->closeWindow();
        window.reset();
        frame();
    }
    useLanguage("en");
}

TEST_F(WheelTest, TotalPanelShowsWhatTheDayWonBesidesTheLastWin) {
    struct Case {
        std::vector<int> history;
        bool shown;
        std::string total;
    };
    // The panel shows only when the sum of the history differs from the last win. {200, 300, 0}
    // gives 500 against 300 and is shown; {300, 0, 0} gives 300 against 300 and is hidden. The
    // text is filled in either way.
    const std::vector<Case> cases = {
        {{200, 300, 0}, true, "500"},
        {{300, 0, 0}, false, "300"},
        {{0, 0, 0}, false, "0"},
        {{100, 200, 300}, true, "600"},
    };
    for (const auto& c : cases) {
        game.hold(wheelJson(c.history, false, 3));
        products({"w1"});
        open();
        EXPECT_EQ(visible("totalPanel"), c.shown) << c.total;
        EXPECT_EQ(text("totalPanel/value"), c.total);
        window->closeWindow();
        window.reset();
        frame();
    }
}

TEST_F(WheelTest, AFreeSpinTurnsSlowsOntoTheWonSectorAndAnnouncesTheNewPrizes) {
    game.hold(wheelJson({0, 0, 0}, true, 2));
    products({"w1"});
    open();
    EXPECT_TRUE(sameAngle(window->getWheel().rotation(), WheelClip::index2rotation(0)));
    // With the wheel resting on sector s, value k of the data stands on label (s + 1 + k) % 10.
    // For s = 0 the last value, k = 9, falls on label 0, which is at the pointer.
    EXPECT_EQ(window->getWheel().getValueViews()[0]->shownValue(), "100") << "the pointer shows the last value";
    ASSERT_TRUE(tap("start"));
    EXPECT_EQ(game.spins.size(), 1u) << "a free spin is asked at once";
    EXPECT_EQ(window->getWheel().getStateRotation(), StateRotation::SPEED_UP);
    EXPECT_FALSE(visible("start"));
    EXPECT_FALSE(visible("price"));
    tap("start");
    EXPECT_EQ(game.spins.size(), 1u) << "a second tap during the spin does nothing";
    runFor(1000);
    game.answerSpin(spinReply(4, 50));
    EXPECT_EQ(game.gets, 1);
    // The new record arrives while the wheel still turns. Its layout must wait for the stop,
    // because labels ordered for sector 5 would put 100 at the pointer instead of the 50 just won.
    game.answerGet(wheelJson({50, 0, 0}, false, 3));
    runFor(14000);
    // Sector 4 + 0 + 1: the won value stands at the pointer.
    ASSERT_EQ(window->getWheel().getStateRotation(), StateRotation::DONE);
    EXPECT_EQ(WheelWindow::currentStopWheelIndex, 5);
    EXPECT_TRUE(sameAngle(window->getWheel().rotation(), WheelClip::index2rotation(5)));
    EXPECT_EQ(window->getWheel().getValueViews()[5]->shownValue(), "50") << "the won value at the pointer";
    EXPECT_EQ(text("winPanel/value"), "50");
    // Only the flag is asked here, not the alpha, so the check does not depend on how far a fade
    // has come.
    EXPECT_TRUE(part("glow")->visible());
    // The prizes: the title image fades, the refresh text shows, the labels change for the stop.
    runFor(2000);
    EXPECT_EQ(text("titleText"), "Prizes on the\nWheel were increased!");
    EXPECT_TRUE(part("titleText")->visible());
    runFor(14000);
    // The formula for the label order now gives (5 + 1 + 9) % 10 = 5 for the last value, so 100
    // stands where 50 was.
    EXPECT_EQ(window->getWheel().getValueViews()[5]->shownValue(), "100") << "labels ordered for the new rest sector";
    EXPECT_TRUE(visible("start"));
    EXPECT_EQ(label("start"), "Spin more!");
    EXPECT_EQ(text("price"), "for $w1");
    EXPECT_EQ(text("tries"), "You can spin 2 more times");
    EXPECT_FALSE(visible("glow"));
    EXPECT_TRUE(window->isDataRefreshed());
    EXPECT_EQ(errors(), 0u);
    // A window opened afterwards rests where the spin stopped.
    window->closeWindow();
    window.reset();
    frame();
    open();
    EXPECT_TRUE(sameAngle(window->getWheel().rotation(), WheelClip::index2rotation(5)));
    EXPECT_EQ(window->getWheel().getValueViews()[5]->shownValue(), "100");
}

TEST_F(WheelTest, TheLastTryEndsOnTheDayLimitWithTheSpinsLabels) {
    game.hold(wheelJson({500, 300, 0}, false, 4));
    products({"w1"});
    open();
    ASSERT_TRUE(tap("start"));
    EXPECT_TRUE(window->isBuying());
    EXPECT_EQ(store.purchases, std::vector<std::string>{"w1"});
    EXPECT_TRUE(game.spins.empty()) << "a paid spin waits for its purchase";
    EXPECT_TRUE(tap("start"));
    EXPECT_EQ(store.purchases.size(), 1u) << "a second tap during the purchase does nothing";
    // Stands in for the confirmed purchase. The spin request is sent only from here, so a paid
    // spin costs one purchase and one request.
    window->startAfterBuyProcess();
    EXPECT_FALSE(window->isBuying());
    ASSERT_EQ(game.spins.size(), 1u);
    game.answerSpin(spinReply(0, 10));
    game.answerGet(wheelJson({500, 300, 10}, false, 5));
    runFor(15000);
    ASSERT_EQ(window->getWheel().getStateRotation(), StateRotation::DONE);
    EXPECT_EQ(WheelWindow::currentStopWheelIndex, 1);
    EXPECT_TRUE(window->isDayLimitLayout());
    EXPECT_EQ(text("titleText"), "You have used\nall attempts.\nCome back tomorrow!");
    EXPECT_EQ(text("winPanel/value"), "10");
    EXPECT_FALSE(visible("start"));
    // Reply index 0 stops on 0 + 0 + 1 = 1. A new label order for that sector would show 100
    // there, so the labels must be left alone once the day's limit is reached.
    EXPECT_EQ(window->getWheel().getValueViews()[1]->shownValue(), "10") << "the value won stays at the pointer";
    tap("start");
    EXPECT_EQ(game.spins.size(), 1u) << "no tries left: the start button does nothing";
    EXPECT_EQ(store.purchases.size(), 1u);
}

TEST_F(WheelTest, EachStopShowsTheValueWonAtThePointerAlsoAfterOneTryWasLeft) {
    game.hold(wheelJson({500, 0, 0}, false, 3));
    products({"w1"});
    open();
    struct Spin {
        int index;
        int coins;
        std::vector<int> freshHistory;
    };
    int32_t stop = 0;
    // The second spin depends on the labels set after the first. Index 2 stops on 2 + 0 + 1 = 3,
    // then index 7 on (7 + 3 + 1) % 10 = 1. With the labels still in the order for sector 0, label
    // 1 would show 10 instead of 80.
    for (const Spin& s : {Spin{2, 30, {500, 30, 0}}, Spin{7, 80, {500, 30, 80}}}) {
        SCOPED_TRACE(s.index);
        ASSERT_TRUE(tap("start"));
        window->startAfterBuyProcess();
        game.answerSpin(spinReply(s.index, s.coins));
        game.answerGet(wheelJson(s.freshHistory, false, 4));
        runFor(15000);
        ASSERT_EQ(window->getWheel().getStateRotation(), StateRotation::DONE);
        stop = app::WheelController::convertServerIndexToCurrentIndex(s.index, stop, 10);
        EXPECT_EQ(WheelWindow::currentStopWheelIndex, stop);
        EXPECT_EQ(window->getWheel().getValueViews()[static_cast<size_t>(stop)]->shownValue(), std::to_string(s.coins));
        EXPECT_EQ(text("winPanel/value"), std::to_string(s.coins));
    }
}

TEST_F(WheelTest, NoAnswerWithinSixtySecondsStopsTheWheelAndShowsTheError) {
    game.hold(wheelJson({0, 0, 0}, true, 2));
    open();
    ASSERT_TRUE(tap("start"));
    runFor(3000 + 59000);
    EXPECT_EQ(errors(), 0u);
    EXPECT_EQ(window->getWheel().getStateRotation(), StateRotation::SPEED_CONSTANT);
    runFor(1500);
    EXPECT_EQ(errors(), 1u);
    EXPECT_EQ(window->getWheel().getStateRotation(), StateRotation::DONE);
    // The wheel goes back to the sector it started from, and the static stop index is not moved by
    // a spin without a result.
    EXPECT_TRUE(sameAngle(window->getWheel().rotation(), WheelClip::index2rotation(0)));
    EXPECT_EQ(game.gets, 1) << "the record is reloaded from the server";
    game.answerGet(wheelJson({0, 0, 0}, true, 2));
    EXPECT_TRUE(visible("start"));
    EXPECT_TRUE(window->isDataRefreshed());
}

TEST_F(WheelTest, RepliesTheWheelCannotStopOnEndTheSpin) {
    struct Case {
        const char* name;
        json reply;
        size_t errorsShown;
    };
    // An index outside the sectors is reported with the error window, while a reply without wheel
    // data or an empty one only ends the spin. In all four cases the record is requested again.
    const std::vector<Case> cases = {
        {"a stop index past the sectors", spinReply(10, 50), 1},
        {"a negative stop index", spinReply(-3, 50), 1},
        {"no wheel data", {{"complete", true}, {"wheel", {{"wheel_id", 2}}}}, 0},
        {"no reply", nullptr, 0},
    };
    game.hold(wheelJson({0, 0, 0}, true, 2));
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one window, so the recorded calls and the request count start from zero
        // for each.
        view.calls.clear();
        game.gets = 0;
        ASSERT_TRUE(tap("start"));
        runFor(500);
        game.answerSpin(c.reply);
        EXPECT_EQ(window->getWheel().getStateRotation(), StateRotation::DONE) << "never an endless spin";
        EXPECT_EQ(errors(), c.errorsShown);
        EXPECT_EQ(game.gets, 1);
        game.answerGet(wheelJson({0, 0, 0}, true, 2));
        EXPECT_TRUE(visible("start"));
        // Longer than the spin-up and the sixty seconds together, so a time-out left armed would
        // show up as an extra error.
        runFor(70000);
        EXPECT_EQ(errors(), c.errorsShown) << "no time-out follows";
    }
}

TEST_F(WheelTest, AClosedWindowNeitherSpinsNorRequestsOnConfirmation) {
    game.hold(wheelJson({500, 0, 0}, false, 3));
    products({"w1"});
    open();
    ASSERT_TRUE(tap("start"));
    EXPECT_TRUE(window->isBuying());
    window->closeWindow();
    EXPECT_EQ(closes, 1);
    // The test still owns the closed window, as a late purchase callback might. Each of the three
    // calls has to return without a spin, a request or a touch on the removed clip.
    window->startAfterBuyProcess();
    window->stopWheelAndRefreshData(true, true);
    window->refreshDataFunction(false);
    EXPECT_TRUE(game.spins.empty());
    EXPECT_EQ(game.gets, 0);
}

TEST_F(WheelTest, ARefreshDuringASpinStopsItAndTheLateResultIsIgnored) {
    game.hold(wheelJson({0, 0, 0}, true, 2));
    products({"w1"});
    open();
    ASSERT_TRUE(tap("start"));
    runFor(1000);
    window->stopWheelAndRefreshData(false, false);  // an init reply during the spin
    EXPECT_EQ(window->getWheel().getStateRotation(), StateRotation::DONE);
    EXPECT_TRUE(sameAngle(window->getWheel().rotation(), WheelClip::index2rotation(0)));
    // Had it been accepted, index 6 would have moved the stop to 6 + 0 + 1 = 7. The result belongs
    // to a spin that has already been ended, so the wheel and the stop index stay at 0.
    game.answerSpin(spinReply(6, 70));
    runFor(15000);
    EXPECT_EQ(window->getWheel().getStateRotation(), StateRotation::DONE);
    EXPECT_EQ(WheelWindow::currentStopWheelIndex, 0);
    // Answers the request made by the refresh. The new record still applies although the spin's
    // own result was dropped, so the free spin gives way to a paid one.
    game.answerGet(wheelJson({70, 0, 0}, false, 3));
    runFor(3000);
    EXPECT_EQ(label("start"), "Spin more!");
    EXPECT_TRUE(visible("start"));
}

TEST_F(WheelTest, TheManagerOpensItOnceWithItsClassName) {
    manager->createWheelWindow(*shop, view);
    // The second call finds the window already there, so only one class name is listed and a
    // single close empties the list.
    manager->createWheelWindow(*shop, view);
    settle();
    EXPECT_EQ(classNames(), std::vector<std::string>{"WheelWindow"});
    manager->refreshWheelWindow(false);
    manager->closeWheelWindow();
    frame();
    EXPECT_TRUE(classNames().empty());
}

}  // namespace
