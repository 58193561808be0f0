/*
 * Shows the tournament rules as a row of pages to swipe through, with an indicator below that
 * follows the list and can also move it. The constructor builds all pages at once and keeps them
 * in mPages; the list items share them, and the renderers only put them on and take them off. The
 * pages therefore outlive the renderers and are freed by disposePages, from closeWindow or else
 * from the destructor. The last page's button closes the window and sends the lobby to its
 * tournaments.
 */
#include "app/view/windows/TournamentRulesWindows.h"

#include <algorithm>
#include <string>

#include "app/Assets.h"
#include "app/controller/IDataChangedView.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/ViewUtils.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/windows/TournamentWindowParts.h"
#include "app/view/windows/WindowParts.h"
#include "runtime/core/Lifetime.h"
#include "runtime/kit/KitEvents.h"
#include "runtime/kit/List.h"
#include "runtime/kit/ListCollection.h"
#include "runtime/kit/ListItemRenderer.h"
#include "runtime/kit/PageIndicator.h"
#include "runtime/kit/TiledRowsLayout.h"

namespace app {

namespace {
using Parts = TournamentWindowParts;
constexpr double kListLeft = 30;
constexpr double kListTop = 12;
constexpr double kIndicatorHeight = 44;
constexpr double kIndicatorBottom = 14;
constexpr double kPictureSide = 150;
constexpr double kParagraphSize = 25;
constexpr double kIndentGap = 12;

// A paragraph: the indent picture beside its first line, then its text wrapped in the rest of
// the width.
std::shared_ptr<rt::Sprite> paragraph(const std::string& name, const std::string& text, double width) {
    auto sprite = std::make_shared<rt::Sprite>();
    sprite->setName(name);
    sprite->setTouchable(false);
    auto indent = WindowParts::image(Assets::getInstance().getTournamentHelpIndentTexture(), "indent");
    // The text gets what the picture and the gap leave over, but at least 1, so a narrow page
    // never asks for a negative width.
    auto body = Parts::wrappedText("text", text, std::max(1.0, width - indent->width() - kIndentGap), kParagraphSize,
                                   Parts::WHITE, Parts::BLUE_GLOW);
    // The text box has GLOW_ROOM of free space around its letters. Shifting it left by that much
    // puts the letters themselves kIndentGap from the picture.
    body->setX(indent->width() + kIndentGap - Parts::GLOW_ROOM);
    // The picture's middle on the first line's middle.
    const double firstLine = kParagraphSize * 1.25;
    // The first line counts as 25 * 1.25 = 31.25 high, so its middle is 15.625 below the glow
    // room. A picture too tall for this stays at 0 instead of rising above the paragraph.
    indent->setY(std::max(0.0, Parts::GLOW_ROOM + firstLine / 2 - indent->height() / 2));
    sprite->addChild(indent);
    sprite->addChild(body);
    return sprite;
}
}  // namespace

// A page as large as the page list, whatever its content measures. The list only moves it;
// superDispose frees it and its content when the window closes.
class RulePage : public rt::Control {
public:
    RulePage(double width, double height) {
        setSize(width, height);
        setTouchable(true);
    }
    const char* kind() const override { return "RulePage"; }
    // Virtual so that a page with listeners of its own can release them before its elements are
    // disposed of.
    virtual void superDispose() { ViewUtils::disposeElement(this); }
};

namespace {

// Title, picture and paragraphs of one rules page.
class DefaultPage : public RulePage {
public:
    DefaultPage(double w, double h, const std::string& title, const rt::TexturePtr& picture,
                const std::optional<std::vector<std::string>>& texts)
        : RulePage(w, h) {
        // Both stay 0 without a title, and the picture and paragraphs then share the full height.
        double titleBottom = 0, titleHeight = 0;
        if (!title.empty()) {
            auto t = Parts::pageTitle("title", title, 40);
            WindowParts::centreX(*t, w);
            addChild(t);
            titleHeight = t->height();
            titleBottom = t->y() + titleHeight;
        }
        auto image = WindowParts::image(picture, "picture");
        // The longer side becomes 150, up or down: 300 by 200 turns into 150 by 100. A picture no
        // higher than 1 keeps its size.
        if (image->height() > 1) image->setScale(kPictureSide / std::max(image->width(), image->height()));
        // Centred in the height left under the title. Without a title, a picture 100 high on a
        // page of 400 sits at 150.
        image->setY(titleBottom + (h - image->height() - titleHeight) / 2);
        addChild(image);
        // No text list means a page of title and picture only.
        if (!texts) return;
        std::vector<std::shared_ptr<rt::Sprite>> paragraphs;
        double sum = 0;
        for (size_t i = 0; i < texts->size(); ++i) {
            // The picture must have its final scale by now, since the paragraphs take the width
            // beside it. They are measured first and placed later, because the gap depends on the
            // sum of their heights.
            auto p = paragraph("paragraph" + std::to_string(i), (*texts)[i], w - image->width());
            sum += p->height();
            paragraphs.push_back(std::move(p));
        }
        if (!paragraphs.empty() && sum > 0) {
            // Equal gaps above, between and below the paragraphs. With h 400, a title 50 high and
            // two paragraphs of 100, the gap is 150 / 3 = 50, so they start 50 and 200 below the
            // title.
            const double gap = (h - sum - titleHeight) / static_cast<double>(paragraphs.size() + 1);
            double y = titleBottom + gap;
            for (auto& p : paragraphs) {
                p->setPosition(image->x() + image->width(), y);
                y += p->height() + gap;
                addChild(p);
            }
        }
        // Drawn once, moved as one.
        flatten();
    }
};

// The call to play and the button to the current tournaments.
class FinalPage : public RulePage {
public:
    FinalPage(double w, double h, const std::string& call, const std::string& label, AbstractWindow& window,
              IDataChangedView& view)
        : RulePage(w, h), mWindow(window), mView(view) {
        auto text = Parts::wrappedText("call", call, w, 40, Parts::WHITE, Parts::BLUE_GLOW, "center");
        auto texture = Assets::getInstance().getTournamentHelpButtonTexture();
        // The button is as high as its texture, or 80 when there is none.
        mButton = Parts::sliceButton("tournaments", texture, label, 380, texture ? texture->height() : 80, 38,
                                     Parts::DARK_GREEN_GLOW);
        // Three equal gaps: with h 400, a text of 100 and a button of 90 each is 70, so the text
        // starts at 70 and the button at 240.
        const double gap = (h - text->height() - mButton->height()) / 3;
        WindowParts::centreX(*text, w);
        text->setY(gap);
        mButton->setPosition((w - mButton->width()) / 2, text->y() + text->height() + gap);
        addChild(text);
        addChild(mButton);
        // The subscription is kept so that superDispose can end it; the handler captures this page
        // by its bare pointer.
        mListener = rt::listen(*mButton, rt::DisplayEvents::TRIGGERED, [this](rt::Event& e) {
            e.stopPropagation();
            onButton();
        });
    }
    void superDispose() override {
        // The listener goes before the button it listens to is disposed of.
        mListener.reset();
        RulePage::superDispose();
    }
    rt::DisplayObject* button() const { return mButton.get(); }

private:
    void onButton() {
        // A press that arrives after the window has closed does nothing.
        if (!mWindow.isCreated()) return;
        Assets::getInstance().playClickSound();
        // Taken before closing, because closeWindow disposes of this page and lets go of it, and
        // members shouldn't be read after that.
        IDataChangedView& view = mView;
        // The window goes first; the lobby then turns to its tournaments.
        mWindow.closeWindow();
        view.goToFirstTournamentMenuPage();
    }

    // Neither is owned. The window owns this page, and the view has to outlive the window.
    AbstractWindow& mWindow;
    IDataChangedView& mView;
    std::shared_ptr<DefaultTextButton> mButton;
    rt::Subscription mListener;
};

// Shows the prepared page of its entry; the page it showed before is only taken off.
class ListItemRenderer : public rt::ListItemRenderer {
public:
    const char* kind() const override { return "RulePageRenderer"; }

protected:
    // The old page is removed without being disposed of, since mPages still holds it and it is
    // shown again when the user swipes back.
    void commitData() override {
        while (numChildren() > 0) removeChildAt(0);
        const auto* page = data() ? data()->dataAs<std::shared_ptr<RulePage>>() : nullptr;
        if (page && *page) addChild(*page);
    }
};

}  // namespace

TournamentRulesWindows::TournamentRulesWindows(std::shared_ptr<rt::DisplayObjectContainer> mainSprite,
                                               CloseFunction closeFunction, rt::EventLoop* loop,
                                               IDataChangedView& dataChangeView)
    : AbstractWindow(std::move(mainSprite), std::move(closeFunction), loop) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    mBackground = WindowParts::image(assets.getMegaBigWindowBackground(), "background");
    const double w = mBackground->width(), h = mBackground->height();
    mCrossButton = TournamentWindowParts::cross(w);

    const double pageW = std::max(1.0, w - 2 * kListLeft);
    // Leaves 4 between the list and the indicator. With h 600 the page is 526 high and ends at
    // 538, and the indicator starts at 542.
    const double pageH = std::max(1.0, h - kListTop - kIndicatorHeight - kIndicatorBottom - 4);
    // Indexed by page number for the pages before the last, so PAGES - 1 must not exceed the four
    // pictures here.
    const rt::TexturePtr pictures[] = {assets.getTournamentHelpCapTexture(), assets.getTournamentHelpGrowthTexture(),
                                       assets.getTournamentHelpSlotTexture(), assets.getTournamentHelpPrizeTexture()};
    std::vector<rt::ListItemPtr> items;
    for (int i = 0; i < PAGES; ++i) {
        const auto index = static_cast<uint32_t>(i);
        // Declared as the base type on purpose: the renderer asks the item for exactly a shared
        // pointer to RulePage.
        std::shared_ptr<RulePage> page;
        if (i == PAGES - 1) {
            // The last page uses its texts differently: the page title is the call to play, and
            // the first text is the button's label, empty if there is none. The window passes
            // itself while still being built, which works because the page only stores the
            // reference.
            const auto entries = texts.getTournamentRulesPageTexts(index);
            page = std::make_shared<FinalPage>(pageW, pageH, texts.getTournamentRulesPageTitle(index),
                                               entries && !entries->empty() ? entries->front() : std::string(), *this,
                                               dataChangeView);
        } else {
            page = std::make_shared<DefaultPage>(pageW, pageH, texts.getTournamentRulesPageTitle(index), pictures[i],
                                                 texts.getTournamentRulesPageTexts(index));
        }
        page->setName("page" + std::to_string(i));
        mPages.push_back(page);
        auto item = std::make_shared<rt::ListItem>();
        item->data = page;
        items.push_back(std::move(item));
    }

    mList = std::make_shared<rt::List>();
    mList->setName("pages");
    mList->setPosition(kListLeft, kListTop);
    mList->setSize(pageW, pageH);
    auto layout = std::make_shared<rt::TiledRowsLayout>();
    layout->setPaging(rt::TiledRowsLayout::Paging::Horizontal);
    mList->setLayout(layout);
    mList->setSnapToPages(true);
    mList->setHorizontalScrollPolicy(rt::Scroller::ScrollPolicy::On);
    mList->setVerticalScrollPolicy(rt::Scroller::ScrollPolicy::Off);
    mList->setScrollBarDisplayMode(rt::Scroller::ScrollBarDisplayMode::None);
    mList->setIsSelectable(false);
    // An item is as large as the list itself, so one page fills the view and snapping stops on
    // whole pages.
    mList->setTypicalItemSize(pageW, pageH);
    mList->setItemRendererFactory([] { return std::make_shared<ListItemRenderer>(); });
    mList->setDataProvider(std::make_shared<rt::ListCollection>(std::move(items)));

    mPageIndicator = std::make_shared<rt::PageIndicator>();
    mPageIndicator->setName("pageIndicator");
    mPageIndicator->setNormalSymbol(assets.getPageDownTexture());
    mPageIndicator->setSelectedSymbol(assets.getPageUpTexture());
    mPageIndicator->setInteractionMode(rt::PageIndicator::InteractionMode::Precise);
    mPageIndicator->setGap(14);
    mPageIndicator->setPageCount(PAGES);
    mPageIndicator->setSize(w, kIndicatorHeight);
    mPageIndicator->setPosition(0, h - kIndicatorHeight - kIndicatorBottom);
    mPageIndicator->setSelectedIndex(0);

    // Both handlers capture this, and closeWindow takes them off before the pages go.
    mList->addEventListener(rt::KitEvents::SCROLL, [this](rt::Event&) { listScrollHandler(); });
    mPageIndicator->addEventListener(rt::KitEvents::CHANGE, [this](rt::Event&) { pageIndicatorChangeHandler(); });
    listenTaps([this](rt::DisplayObject* target) {
        if (target == mCrossButton.get() && isCreated()) {
            Assets::getInstance().playClickSound();
            closeWindow();
        }
    });
    // Ends the tap listening also when the background is removed without closeWindow.
    onRemoved(*mBackground, [this] { stopListening(); });
    createWindows({mBackground, mCrossButton, mList, mPageIndicator}, rt::Rect{0, 0, w, h});
}

// For a window destroyed without having been closed; after closeWindow the vector is empty and
// this does nothing.
TournamentRulesWindows::~TournamentRulesWindows() { disposePages(); }

// Gives access to the page class hidden in this file. The page isn't added to mPages, so
// disposePages won't free it.
std::shared_ptr<rt::Control> TournamentRulesWindows::makeRulePage(
    double width, double height, const std::string& title, const rt::TexturePtr& picture,
    const std::optional<std::vector<std::string>>& texts) {
    return std::make_shared<DefaultPage>(width, height, title, picture, texts);
}

// Bare pointers to the pages in order, good only until disposePages runs.
std::vector<rt::DisplayObject*> TournamentRulesWindows::getPages() const {
    std::vector<rt::DisplayObject*> out;
    for (const auto& p : mPages) out.push_back(p.get());
    return out;
}

void TournamentRulesWindows::pageIndicatorChangeHandler() {
    if (!mList || !mPageIndicator) return;
    // The list has a single row of pages, so the vertical index is 0.
    mList->scrollToPageIndex(mPageIndicator->selectedIndex(), 0, mList->pageThrowDuration());
}

void TournamentRulesWindows::listScrollHandler() {
    if (!mList || !mPageIndicator) return;
    // SCROLL arrives many times within one page, so the indicator is set only when the page number
    // really differs.
    if (mPageIndicator->selectedIndex() != mList->horizontalPageIndex())
        mPageIndicator->setSelectedIndex(mList->horizontalPageIndex());
}

// Can be called repeatedly: pages already disposed of are skipped, and the cleared vector leaves
// nothing for the next call.
void TournamentRulesWindows::disposePages() {
    for (auto& page : mPages)
        if (page && !page->isDisposed()) page->superDispose();
    mPages.clear();
}

void TournamentRulesWindows::closeWindow() {
    if (isCreated()) {
        // Taps and both handlers are silenced first, so emptying the list below can't call back
        // into a window that is closing.
        stopListening();
        if (mList) mList->removeEventListeners(rt::KitEvents::SCROLL);
        if (mPageIndicator) mPageIndicator->removeEventListeners(rt::KitEvents::CHANGE);
        // The pages leave the list before it goes, then each is freed with its content.
        if (mList && mList->dataProvider()) mList->dataProvider()->removeAll();
        disposePages();
    }
    AbstractWindow::closeWindow();
}

}  // namespace app
