// The tournament start, finish and rules windows in the windows manager.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Assets.h"
#include "app/domain/FinishTournamentWindowData.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/StaticTextField.h"
#include "app/view/elements/ViewUtils.h"
#include "app/view/windows/TournamentFinishWindow.h"
#include "app/view/windows/TournamentRulesWindows.h"
#include "app/view/windows/TournamentStartWindow.h"
#include "app/view/windows/WindowParts.h"
#include "runtime/display/Image.h"
#include "runtime/kit/List.h"
#include "runtime/kit/ListItemRenderer.h"
#include "runtime/kit/PageIndicator.h"
#include "tests/app/windows/WindowsWorld.h"

namespace windowstest {
namespace {

// Fixture for the tournament windows. Its helpers address parts of the top window by the names of
// their nodes, with "/" stepping into a container, and look the window up anew on every call, so
// after a close they speak of the window below or find none.
class TournamentWindowsTest : public WindowsTest {
protected:
    app::AbstractWindow* top() const { return manager->getTopWindow(); }
    // Null when no window is open or the path leads nowhere. The tests use this to state that a
    // part is absent, as with "back" in the winner layout.
    rt::DisplayObjectPtr part(const std::string& path) const {
        app::AbstractWindow* w = top();
        return w ? w->getWindowClip()->getChildByPath(path) : nullptr;
    }
    // The text a static text field (or any text node) of the top window shows.
    std::string shownText(const std::string& path) const {
        // The two placeholder texts keep a missing node apart from a node that shows no text, so a
        // failed comparison tells which one happened.
        rt::DisplayObjectPtr node = part(path);
        if (!node) return "<no " + path + ">";
        const std::string* text = node->shownText();
        return text ? *text : "<no text in " + path + ">";
    }
    // Null for a missing node and also for one that is not an image. Textures are compared by
    // pointer, so a match means the very texture the assets hand out.
    rt::TexturePtr textureOf(const std::string& path) const {
        auto image = std::dynamic_pointer_cast<rt::Image>(part(path));
        return image ? image->texture() : nullptr;
    }
    // Makes the record the finish window is built from. Rank 0 stands for a record without a
    // place; the slot list holds one id as text and is the same for all the tests.
    static app::FinishTournamentWindowData finish(uint32_t rank, uint32_t coins) {
        rt::Value slots = rt::Value::makeList();
        slots.push(rt::Value("14"));
        return app::FinishTournamentWindowData(rank, coins, slots);
    }
    // Puts an error window up and makes sure the manager knows of it, since the test of refused
    // windows rests on that state.
    void openError() {
        manager->createErrorWindow(false);
        settle();
        ASSERT_TRUE(manager->isViewErrorWindows());
    }
};

// ---------------------------------------------------------------- start window

TEST_F(TournamentWindowsTest, TheStartWindowShowsTheBannerOfItsSlotAndItsButtonStartsThatSlot) {
    // One case for each slot id, with whether a banner is expected. Ids outside the table still
    // open a window; it merely has no "slot" part.
    struct Case {
        int32_t slot;
        bool banner;
    };
    // Ostravin and Bramblo are built in, Quasmo is downloaded; -1 and 16 are no slot.
    for (const Case c : {Case{12, true}, Case{0, true}, Case{5, true}, Case{-1, false}, Case{16, false}}) {
        SCOPED_TRACE(c.slot);
        // Forgets the calls of the case before, so that the comparison below sees this window's
        // goToSlot alone.
        view.calls.clear();
        ASSERT_TRUE(manager->createTournamentStartWindows(c.slot));
        settle();
        auto* window = dynamic_cast<app::TournamentStartWindow*>(top());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getSlotId(), c.slot);
        EXPECT_EQ(shownText("title"), "Tournament has started!");
        EXPECT_EQ(shownText("text"), "Hurry up to take the first place!");
        EXPECT_EQ(labelOf("tournament"), "To the tournament");
        // The container itself is missing when there is no banner, so no empty frame is left
        // standing on the picture.
        EXPECT_EQ(part("slot") != nullptr, c.banner);
        if (c.banner) {
            EXPECT_EQ(textureOf("slot/banner"), app::Assets::getInstance().getSlotTexture(c.slot));
            EXPECT_NE(part("slot/frame"), nullptr);
            // The banner stands on the start picture.
            const rt::Rect picture = part("picture")->getBounds(window->getWindowClip());
            // Both rectangles are measured in the window's own coordinates; x and y of nodes with
            // different parents could not be compared directly.
            const rt::Rect banner = part("slot")->getBounds(window->getWindowClip());
            // The top left and bottom right corners both lying inside the picture means that the
            // whole banner does.
            EXPECT_TRUE(picture.contains({banner.x, banner.y}) &&
                        picture.contains({banner.x + banner.width, banner.y + banner.height}));
        }
        tapPart("tournament");
        // The view decides whether the id is a slot that can start; the window only closes.
        EXPECT_EQ(view.only({"goToSlot"}), std::vector<std::string>{"goToSlot " + std::to_string(c.slot)});
        EXPECT_TRUE(classNames().empty());
    }
}

// Slot 12 is opened first and slot 0 over it. The cross removes slot 0 and uncovers 12, then the
// back key removes 12, and neither way out may call goToSlot.
TEST_F(TournamentWindowsTest, StartWindowsStackOnEachOtherAndTheCrossAndBackKeyCloseThemWithoutAStart) {
    ASSERT_TRUE(manager->createTournamentStartWindows(12));
    ASSERT_TRUE(manager->createTournamentStartWindows(0));
    settle();
    EXPECT_EQ(classNames(), (std::vector<std::string>{"TournamentStartWindow", "TournamentStartWindow"}));
    EXPECT_EQ(dynamic_cast<app::TournamentStartWindow*>(top())->getSlotId(), 0) << "the later on top";
    tapPart("cross");
    EXPECT_EQ(dynamic_cast<app::TournamentStartWindow*>(top())->getSlotId(), 12);
    manager->doBackButtonRules();
    frame();
    EXPECT_TRUE(classNames().empty());
    EXPECT_TRUE(view.only({"goToSlot"}).empty());
}

// A finish window does not keep a start window from opening over it; both creators return true.
// Once the error window is up they return false.
TEST_F(TournamentWindowsTest, TournamentResultWindowsAreRefusedOnlyBehindAnErrorWindow) {
    ASSERT_TRUE(manager->createFinishTournamentWindow(finish(2, 10)));
    ASSERT_TRUE(manager->createTournamentStartWindows(12));
    openError();
    // Taken with the error window already counted, so an equal size afterwards shows that a
    // refused call adds nothing to the stack.
    const size_t before = manager->windows().size();
    EXPECT_FALSE(manager->createFinishTournamentWindow(finish(1, 10)));
    EXPECT_FALSE(manager->createTournamentStartWindows(0));
    EXPECT_EQ(manager->windows().size(), before);
}

// ---------------------------------------------------------------- finish window

TEST_F(TournamentWindowsTest, PlacesOneToThreeGetTheWinnerLayoutWithTheirMedalAndTheWholePrize) {
    app::Assets& assets = app::Assets::getInstance();
    for (const uint32_t place : {1u, 2u, 3u}) {
        SCOPED_TRACE(place);
        ASSERT_TRUE(manager->createFinishTournamentWindow(finish(place, 1500000)));
        settle();
        auto* window = dynamic_cast<app::TournamentFinishWindow*>(top());
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isWinnerLayout());
        EXPECT_EQ(shownText("title"), "Tournament is finished!");
        EXPECT_EQ(textureOf("cup"), assets.getTournamentHelpCapTexture());
        EXPECT_EQ(shownText("winStart"), "You took");
        // The medal is picked by the place itself, so a layout that showed one medal for places 1
        // to 3 would fail here.
        EXPECT_EQ(textureOf("place"), assets.getTournamentPanelPlaceTexture(static_cast<int32_t>(place)));
        EXPECT_EQ(shownText("winFinish"), "place!");
        EXPECT_EQ(shownText("prizeLabel"), "Your prize:");
        EXPECT_EQ(shownText("prize"), "1500000") << "seven digits, never 1.5M";
        EXPECT_EQ(textureOf("coins"), assets.getCoinsTexture());
        EXPECT_EQ(labelOf("tournaments"), "Back to the current tournaments");
        // These two parts belong to the consolation layout. Their absence shows that one layout is
        // built instead of the other, not on top of it.
        EXPECT_EQ(part("back"), nullptr);
        EXPECT_EQ(part("placeText"), nullptr);
        // "You took", the medal and "place!" make one line left to right, the prize below it,
        // all right of the cup.
        const double cupRight = part("cup")->x() + part("cup")->width();
        // Compares the right edge of one part with the left edge of the next, so the order is
        // checked without fixing exact positions, which depend on the widths of the texts.
        EXPECT_GT(part("winStart")->x(), cupRight);
        EXPECT_LT(part("winStart")->x() + part("winStart")->width(), part("place")->x());
        EXPECT_LT(part("place")->x() + part("place")->width(), part("winFinish")->x());
        // The prize may start up to one unit above the lower edge of the medal, which leaves room
        // for rounding in the layout.
        EXPECT_GT(part("prize")->y(), part("place")->y() + part("place")->height() - 1);
        EXPECT_GT(part("tournaments")->y(), part("prize")->y() + part("prize")->height());
        // Closed before the next place is tried, otherwise the windows would pile up from case to
        // case.
        window->closeWindow();
        frame();
    }
}

// Place 0 is the edge case: it is below 3, so a test for "3 or less" alone would treat a record
// without a place as a win. It must get the consolation layout with no line about a place.
TEST_F(TournamentWindowsTest, OtherPlacesGetTheConsolationLayoutWithBothButtonsAndNoPlaceNeverWins) {
    struct Case {
        uint32_t place;
        const char* line;
    };
    // A record without a place (0) has no line of its place and never the winner layout.
    for (const Case c : {Case{4, "You took 4 place!"}, Case{1234, "You took 1234 place!"}, Case{0, nullptr}}) {
        SCOPED_TRACE(c.place);
        ASSERT_TRUE(manager->createFinishTournamentWindow(finish(c.place, 900)));
        settle();
        auto* window = dynamic_cast<app::TournamentFinishWindow*>(top());
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->isWinnerLayout());
        EXPECT_EQ(textureOf("cup"), app::Assets::getInstance().getCompleteTournamentWindowCupNotWinTexture());
        if (c.line) {
            EXPECT_EQ(shownText("placeText"), c.line);
        } else {
            // Without a place the field is left out altogether, so no "You took 0 place!" can
            // appear.
            EXPECT_EQ(part("placeText"), nullptr);
        }
        EXPECT_EQ(shownText("motivation"), "Don’t worry. Tolvane will smile upon you\nindeed!");
        EXPECT_EQ(labelOf("back"), "Back to game");
        EXPECT_EQ(labelOf("tournaments"), "Back to the current tournaments");
        // As in the winner layout, one unit of overlap is let pass for rounding.
        EXPECT_GT(part("tournaments")->y(), part("back")->y() + part("back")->height() - 1) << "under the back button";
        for (const char* winnerPart : {"place", "prize", "prizeLabel", "winStart"})
            EXPECT_EQ(part(winnerPart), nullptr) << winnerPart;
        window->closeWindow();
        frame();
    }
}

// Every line of the consolation layout stays inside the window, right of the cup, in both languages
// (the consolation text is wider than the room and wraps there).
TEST_F(TournamentWindowsTest, TheConsolationLinesStayInsideTheWindowRightOfTheCup) {
    // Text widths differ between the languages, so the limits are checked in both, with a
    // four-digit place to make the line with the number longer.
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        // Switched before the window is made, so that its texts are built in the language under
        // test.
        useLanguage(language);
        ASSERT_TRUE(manager->createFinishTournamentWindow(finish(1234, 900)));
        settle();
        // The width of the background serves as the right edge of the window for all the lines
        // below.
        const double right = part("background")->width();
        const double cupRight = part("cup")->x() + part("cup")->width();
        for (const char* name : {"placeText", "motivation", "back", "tournaments"}) {
            const auto line = part(name);
            ASSERT_NE(line, nullptr) << name;
            EXPECT_GE(line->x(), cupRight) << name;
            EXPECT_LE(line->x() + line->width(), right) << name;
        }
        // The tournaments button is the lowest line, so checking its lower edge covers the height
        // of the column.
        EXPECT_LE(part("tournaments")->y() + part("tournaments")->height(), part("background")->height());
        top()->closeWindow();
        frame();
    }
}

// Place 2 gives the winner layout and place 7 the consolation one. The cross and the tournaments
// button exist in both, "back" in the second alone, which makes five cases.
TEST_F(TournamentWindowsTest, TheFinishButtonsCloseAndOnlyTheTournamentsButtonTurnsTheLobbyToTournaments) {
    struct Case {
        uint32_t place;
        const char* button;
        bool toTournaments;
    };
    const Case cases[] = {{2, "cross", false},
                          {2, "tournaments", true},
                          {7, "cross", false},
                          {7, "back", false},
                          {7, "tournaments", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.place) + " " + c.button);
        // The count of goToFirstTournamentMenuPage is compared with 0 or 1 for this case alone, so
        // earlier calls have to go.
        view.calls.clear();
        manager->createFinishTournamentWindow(finish(c.place, 5));
        settle();
        tapPart(c.button);
        EXPECT_TRUE(classNames().empty());
        // Closing is common to the buttons; the turn of the lobby must come once for "tournaments"
        // and not at all for the others.
        EXPECT_EQ(view.count("goToFirstTournamentMenuPage"), c.toTournaments ? 1u : 0u);
    }
}

TEST_F(TournamentWindowsTest, TwoFinishWindowsStackAndClosingTheTopOneLeavesTheOtherTouchable) {
    manager->createFinishTournamentWindow(finish(1, 100));
    manager->createFinishTournamentWindow(finish(5, 1));
    settle();
    ASSERT_EQ(classNames(), (std::vector<std::string>{"TournamentFinishWindow", "TournamentFinishWindow"}));
    // The manager lists its windows from the bottom to the top, so index 1 is the window opened
    // last and the one that takes touches.
    const auto shownWindows = manager->windows();
    EXPECT_FALSE(shownWindows[0]->getTouchable());
    EXPECT_TRUE(shownWindows[1]->getTouchable());
    EXPECT_EQ(dynamic_cast<app::TournamentFinishWindow*>(top())->getData().getRank(), 5u) << "the last on top";
    // "back" can be tapped because the window on top has rank 5 and thus the consolation layout.
    // The rank 1 window under it has no such button and is closed by its cross.
    tapPart("back");
    ASSERT_EQ(classNames(), std::vector<std::string>{"TournamentFinishWindow"});
    // The window below was locked when it was covered; it has to be unlocked on being uncovered,
    // or the player could not close it.
    EXPECT_TRUE(top()->getTouchable());
    tapPart("cross");
    EXPECT_TRUE(classNames().empty());
}

// ---------------------------------------------------------------- rules window

class TournamentRulesTest : public TournamentWindowsTest {
protected:
    // Null when the top window is not the rules window. The pointer must not be used after the
    // window has closed.
    app::TournamentRulesWindows* rules() const { return dynamic_cast<app::TournamentRulesWindows*>(top()); }
    void open() {
        manager->createTournamentRulesWindows();
        settle();
        ASSERT_NE(rules(), nullptr);
    }
    // An index past the last page throws from at(), and a page that is not a container comes back
    // as null. The pages go with their window, so the result must not outlive it.
    static rt::DisplayObjectContainer* page(app::TournamentRulesWindows& w, int index) {
        return dynamic_cast<rt::DisplayObjectContainer*>(w.getPages().at(static_cast<size_t>(index)));
    }
    static std::string pageText(rt::DisplayObjectContainer& page, const std::string& path) {
        rt::DisplayObjectPtr node = page.getChildByPath(path);
        const std::string* text = node ? node->shownText() : nullptr;
        return text ? *text : "<no " + path + ">";
    }
    // A finger drags the list by dx in steps, then lets go.
    void drag(double dx) {
        // The finger starts in the middle of the list and moves in ten equal steps with a frame
        // after each, so the list sees a movement and not a jump. With dx at 0.6 of the width it
        // ends at 1.1 widths, past the edge, and the list still has to follow it.
        rt::DisplayObject& list = *rules()->getPageList();
        const rt::Rect b = list.getBounds(nullptr);
        const double x = b.x + b.width / 2, y = b.y + b.height / 2;
        // Down, moves and up share the same first argument, which ties them into one touch.
        gpu->touches().touchDown(3, x, y);
        frame();
        for (int i = 1; i <= 10; ++i) {
            gpu->touches().touchMove(3, x + dx * i / 10, y);
            frame();
        }
        gpu->touches().touchUp(3, x + dx, y);
        // Letting go leaves the list between two pages; settling gives it time to come to rest on
        // one before the page index is read.
        settle();
    }
};

// Pages 0 to 3 share one layout: a title, a picture and three paragraphs. Page 4 is built
// differently, with the call and the button and no picture.
TEST_F(TournamentRulesTest, FivePagesCarryTheRuleTextsPicturesAndTheFinalCall) {
    open();
    app::TournamentRulesWindows& w = *rules();
    const app::ILanguageTexts& texts = app::WindowParts::texts();
    app::Assets& assets = app::Assets::getInstance();
    // The order of this array and of the titles below is the order of the pages, since both are
    // indexed by the page number.
    const rt::TexturePtr pictures[] = {assets.getTournamentHelpCapTexture(), assets.getTournamentHelpGrowthTexture(),
                                       assets.getTournamentHelpSlotTexture(), assets.getTournamentHelpPrizeTexture()};
    const char* titles[] = {"Why compete in Tournaments?", "Competing in a tournament", "Tournaments",
                            "Winning a tournament"};
    ASSERT_EQ(w.getPages().size(), 5u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        rt::DisplayObjectContainer& p = *page(w, i);
        EXPECT_EQ(pageText(p, "title"), titles[i]);
        auto picture = std::dynamic_pointer_cast<rt::Image>(p.getChildByName("picture"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->texture(), pictures[i]);
        const auto paragraphs = *texts.getTournamentRulesPageTexts(static_cast<uint32_t>(i));
        ASSERT_EQ(paragraphs.size(), 3u);
        for (size_t k = 0; k < paragraphs.size(); ++k)
            EXPECT_EQ(pageText(p, "paragraph" + std::to_string(k) + "/text"), paragraphs[k]);
        // Index 3 would be a fourth paragraph; finding none shows that the page holds the three
        // texts and no more.
        EXPECT_EQ(p.getChildByName("paragraph3"), nullptr);
        // Paging rests on this: the scroll position of page n is n times the width of the list, so
        // a page of another size would not line up.
        EXPECT_EQ(p.width(), w.getPageList()->width()) << "every page is the list's size";
        EXPECT_EQ(p.height(), w.getPageList()->height());
    }
    rt::DisplayObjectContainer& last = *page(w, 4);
    EXPECT_EQ(pageText(last, "call"), "Choose your favorite game and compete now! ");
    auto button = std::dynamic_pointer_cast<rt::Button>(last.getChildByName("tournaments"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->label(), "Tournaments");
    EXPECT_EQ(last.getChildByName("picture"), nullptr);
    EXPECT_EQ(w.getPageIndicator()->pageCount(), 5);
    EXPECT_EQ(w.getPageIndicator()->selectedIndex(), 0) << "opens on the first page";
    EXPECT_EQ(w.getPageList()->horizontalPageIndex(), 0);
}

// The dots and the list drive each other. A tap on a dot scrolls the list, and a swipe of the list
// moves the dot, without either one bouncing the other back.
TEST_F(TournamentRulesTest, TheDotsScrollTheListAndASwipeMovesTheCurrentDot) {
    open();
    app::TournamentRulesWindows& w = *rules();
    // Dots are counted from 0, so this is the fourth one.
    ASSERT_TRUE(gpu->touches().tap(*w.getPageIndicator()->symbols().at(3)));
    frame();
    // The dot answers within a frame while the list may still be scrolling, which is why the page
    // index is read after settling.
    EXPECT_EQ(w.getPageIndicator()->selectedIndex(), 3);
    settle();
    EXPECT_EQ(w.getPageList()->horizontalPageIndex(), 3);
    // Page 3 starts three list widths in; an inexact stop between pages would show here even if
    // the page index were right.
    EXPECT_DOUBLE_EQ(w.getPageList()->horizontalScrollPosition(), 3 * w.getPageList()->width());
    // Two swipes back (the finger moves right): page 2, then page 1; the dot follows.
    drag(w.getPageList()->width() * 0.6);
    EXPECT_EQ(w.getPageList()->horizontalPageIndex(), 2);
    EXPECT_EQ(w.getPageIndicator()->selectedIndex(), 2);
    drag(w.getPageList()->width() * 0.6);
    EXPECT_EQ(w.getPageList()->horizontalPageIndex(), 1);
    EXPECT_EQ(w.getPageIndicator()->selectedIndex(), 1);
    // Every page shown is one of the five made at the start: swiping builds none.
    const auto pages = w.getPages();
    // Three swipes to the left from page 1 lead to page 4, so every later page has come into view
    // before the set of pages is compared.
    drag(-w.getPageList()->width() * 0.6);
    drag(-w.getPageList()->width() * 0.6);
    drag(-w.getPageList()->width() * 0.6);
    EXPECT_EQ(w.getPageList()->horizontalPageIndex(), 4);
    // Compares pointers, so a page rebuilt with the same content would count as a difference.
    EXPECT_EQ(w.getPages(), pages);
    for (rt::ListItemRenderer* r : w.getPageList()->activeRenderers()) {
        // A renderer that took on a new page without giving up the old one would have two
        // children.
        ASSERT_EQ(r->numChildren(), 1);
        EXPECT_NE(std::find(pages.begin(), pages.end(), r->getChildAt(0).get()), pages.end());
    }
}

TEST_F(TournamentRulesTest, TheFinalButtonClosesTheWindowThenTurnsTheLobbyToTournamentsAndFreesThePages) {
    open();
    app::TournamentRulesWindows& w = *rules();
    // Weak handles, because the raw pointers from getPages() may not be used once the window is
    // closed, and strong ones would keep the pages alive and spoil the check.
    std::vector<std::weak_ptr<rt::DisplayObject>> pages;
    for (rt::DisplayObject* p : w.getPages()) pages.push_back(p->handle());
    // Brings the last page into view first; the button has to be on the screen for the tap to
    // reach it.
    w.getPageList()->scrollToPageIndex(4, 0, 0);
    frame();
    auto button = page(w, 4)->getChildByName("tournaments");
    ASSERT_TRUE(gpu->touches().tap(*button));
    frame();
    frame();
    // From the tap on, w may refer to a window that is gone, so the checks go through the manager,
    // the view and the weak handles.
    EXPECT_TRUE(classNames().empty());
    EXPECT_EQ(view.count("goToFirstTournamentMenuPage"), 1u);
    for (const auto& p : pages) {
        // A page may still be held somewhere for a moment. That is accepted as long as it has been
        // disposed, so the test does not depend on when the last reference goes.
        auto alive = p.lock();
        EXPECT_TRUE(!alive || alive->isDisposed()) << "every page freed with the window";
    }
}

// Runs the same check for both ways out, opening a new window each time. Neither may turn the
// lobby to the tournaments, and the count of that call stays 0 over both rounds.
TEST_F(TournamentRulesTest, TheCrossAndTheBackKeyCloseTheWindowAndFreeEveryPage) {
    for (const bool byBack : {false, true}) {
        open();
        std::vector<std::weak_ptr<rt::DisplayObject>> pages;
        for (rt::DisplayObject* p : rules()->getPages()) pages.push_back(p->handle());
        if (byBack) manager->doBackButtonRules();
        else tapPart("cross");
        frame();
        EXPECT_TRUE(classNames().empty());
        for (const auto& p : pages) {
            auto alive = p.lock();
            EXPECT_TRUE(!alive || alive->isDisposed());
        }
        EXPECT_EQ(view.count("goToFirstTournamentMenuPage"), 0u);
    }
}

// The gaps above the call, between call and button and below the button must be equal. On a page
// 420 high with a call of 60 and a button of 60, each would be 100.
TEST_F(TournamentRulesTest, TheFinalPageDividesItsHeightIntoThreeEqualGapsInBothLanguages) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        open();
        rt::DisplayObjectContainer& last = *page(*rules(), 4);
        auto call = last.getChildByName("call");
        auto button = last.getChildByName("tournaments");
        ASSERT_NE(call, nullptr);
        ASSERT_NE(button, nullptr);
        const auto* field = dynamic_cast<app::StaticTextField*>(call.get());
        ASSERT_NE(field, nullptr);
        // The Russian text wraps to two lines, so the gaps have to be worked out from the real
        // height of the field and not from that of a single line.
        if (std::string(language) == "ru") {
            EXPECT_EQ(field->getTextField()->numLines(), 2);
        }
        // The first gap, from the top of the page to the call, is the measure the other two are
        // held against.
        const double gap = call->y();
        EXPECT_GT(gap, 0);
        EXPECT_NEAR(button->y() - (call->y() + call->height()), gap, 0.01);
        EXPECT_NEAR(last.height() - (button->y() + button->height()), gap, 0.01);
        EXPECT_NEAR(call->x() + call->width() / 2, last.width() / 2, 0.5);
        EXPECT_NEAR(button->x() + button->width() / 2, last.width() / 2, 0.5);
        rules()->closeWindow();
        frame();
    }
}

// Calls makeRulePage directly, without a window, so that the size, the title and the number of
// paragraphs can be chosen freely.
TEST_F(TournamentRulesTest, APageWithoutATitleCentresItsPictureAndSpreadsItsParagraphsOverTheWholeHeight) {
    struct Case {
        const char* title;
        std::vector<std::string> paragraphs;
    };
    const rt::TexturePtr cup = app::Assets::getInstance().getTournamentHelpCapTexture();
    const double W = 700, H = 420;
    for (const Case& c : {Case{"", {"One", "Two is a longer paragraph that wraps onto more than one line here"}},
                          Case{"A title", {"One", "Two", "Three"}}, Case{"", {"Only one"}}}) {
        SCOPED_TRACE(c.title);
        auto p = app::TournamentRulesWindows::makeRulePage(W, H, c.title, cup, c.paragraphs);
        auto title = p->getChildByName("title");
        // An empty title must produce no node at all. An empty text field would still take height
        // and push the picture and the paragraphs down.
        EXPECT_EQ(title != nullptr, *c.title != '\0');
        const double titleH = title ? title->height() : 0;
        const double titleBottom = title ? title->y() + titleH : 0;
        auto picture = p->getChildByName("picture");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->x(), 0);
        // The picture is centred in the height the title leaves. Without a title, a picture 200
        // high on a page of 420 stands at (420 - 200) / 2 = 110.
        EXPECT_NEAR(picture->y(), titleBottom + (H - picture->height() - titleH) / 2, 0.01);
        // Equal gaps above, between and below the paragraphs, in the height under the title.
        double sum = 0;
        std::vector<rt::DisplayObjectPtr> ps;
        for (size_t k = 0; k < c.paragraphs.size(); ++k) {
            ps.push_back(p->getChildByName("paragraph" + std::to_string(k)));
            ASSERT_NE(ps.back(), nullptr);
            sum += ps.back()->height();
            // The paragraphs start where the picture ends, which leaves them the width of the page
            // less that of the picture.
            EXPECT_EQ(ps.back()->x(), picture->width());
            EXPECT_LE(ps.back()->width(), W - picture->width() + 1) << "wrapped to the room right of the picture";
        }
        // n paragraphs have n + 1 gaps. Without a title, two paragraphs 60 high together leave
        // (420 - 60) / 3 = 120 for each gap, and a single one 20 high gets 200 above and below.
        const double gap = (H - sum - titleH) / static_cast<double>(ps.size() + 1);
        EXPECT_NEAR(ps.front()->y(), titleBottom + gap, 0.01);
        for (size_t k = 1; k < ps.size(); ++k)
            EXPECT_NEAR(ps[k]->y(), ps[k - 1]->y() + ps[k - 1]->height() + gap, 0.01);
        EXPECT_TRUE(p->isFlattened()) << "drawn as one cached batch";
        // This page was not added to any parent that would free it, so the test disposes of it
        // itself.
        app::ViewUtils::disposeElement(p.get());
    }
}

}  // namespace
}  // namespace windowstest
