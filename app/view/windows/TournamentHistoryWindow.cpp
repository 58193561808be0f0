/*
 * Builds a two-tab window of past tournament results and fills it from one server reply. The
 * constructor lays out both tab views over empty lists and then asks for the data; cbGetData turns
 * the reply into row records through myRows and allRows and puts them into the lists. The list
 * renderers draw those records as rows, using the same column table that places the headers, so a
 * column changed there moves in both. changeState switches the views and decides whether the empty
 * text shows, so it needs both lists to exist first.
 */
#include "app/view/windows/TournamentHistoryWindow.h"

#include <algorithm>
#include <cctype>

#include "app/Assets.h"
#include "app/controller/GameController.h"
#include "app/controller/SlotsPanelController.h"
#include "app/domain/ResponseValues.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/AvatarLoader.h"
#include "app/view/elements/SimpleStaticTextField.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/windows/TournamentWindowParts.h"
#include "app/view/windows/WindowParts.h"
#include "runtime/display/GlowFilter.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Scale3Image.h"
#include "runtime/display/TextField.h"
#include "runtime/kit/ImageButton.h"
#include "runtime/kit/List.h"
#include "runtime/kit/ListCollection.h"
#include "runtime/kit/ListItemRenderer.h"
#include "runtime/kit/ScrollBar.h"
#include "runtime/kit/VerticalLayout.h"

namespace app {

namespace {

using RV = ResponseValues;

// The list box in window coordinates. Its width isn't fixed here: it is the background's width
// less kListX on both sides.
constexpr double kListX = 34;
constexpr double kListY = 150;
constexpr double kListHeight = 284;
constexpr double kScrollWidth = 16;
constexpr double kHistoryRowHeight = 60;
constexpr double kTitleRowHeight = 46;
constexpr uint32_t kRowText = 0x1B2A6B;
constexpr uint32_t kInactiveText = 0xFFE9C9;
constexpr uint32_t kInactiveGlow = 0xC25A00;
constexpr double kTabWidth = 300;

// Columns of the rows and their headers, from the row's left edge: left and width.
struct Column {
    double x, w;
};
// Both sets end at 614 (418 + 196 and 482 + 132), just inside the 620 that rowWidth falls back to.
// A wider column has to take its room from its neighbours.
constexpr Column kMyBanner{8, 72}, kMyCoin{96, 40}, kMyPrize{142, 150}, kMyPlace{300, 110}, kMyDate{418, 196};
constexpr Column kAllPhoto{8, 52}, kAllName{70, 250}, kAllPlace{326, 100}, kAllCoin{436, 40}, kAllPrize{482, 132};

// An absent field becomes an empty string, so a record can be built from an incomplete entry.
std::string text(const rt::Value& v) { return RV::isPresent(v) ? RV::toText(v) : std::string(); }

// Ignores case, so "False" and "FALSE" match while "falsey" doesn't. The lambda takes unsigned
// char because std::tolower is undefined for the negative values that non-ASCII bytes have where
// char is signed.
bool isFalseName(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "false";
}

// The converter is handed a map with the title under "name", while a history entry keeps it under
// "slot_name", so a small map is built around a clone and the entry stays as it was.
int32_t slotIdOf(const rt::Value& entry) {
    rt::Value named = rt::Value::makeMap();
    named.set("name", entry.get("slot_name").clone());
    return SlotsPanelController::convertSlotNameToZantrovaSlotId(named);
}

// A row's text: the bitmap regular font in dark blue, shrinking to fit its column.
std::shared_ptr<rt::TextField> cell(const std::string& name, const std::string& value, Column c, double height,
                                    rt::HAlign align) {
    // The field is as high as the row and stays at y 0, so the vertical centring comes from its
    // alignment and not from a computed position.
    auto field = std::make_shared<rt::TextField>(c.w, height, value, Assets::getInstance().getBitmapSegoeFontName(), 24,
                                                 kRowText);
    field->setName(name);
    field->setHAlign(align);
    field->setVAlign(rt::VAlign::Center);
    field->setAutoScale(true);
    field->setTouchable(false);
    field->setX(c.x);
    return field;
}

// Shrinks a picture to its column and centres it there, but never enlarges it. A 144 by 104 banner
// in kMyBanner with a maximum height of 52 gets min(72 / 144, 52 / 104) = 0.5, becomes 72 by 52
// and lands at x 8, y 4 of a 60 high row.
std::shared_ptr<rt::Image> fitted(const rt::TexturePtr& texture, const std::string& name, Column c, double rowHeight,
                                  double maxHeight) {
    auto image = WindowParts::image(texture, name);
    // The lower bound of 1 keeps a picture without size from causing a division by zero.
    const double scale = std::min(c.w / std::max(1.0, image->width()), maxHeight / std::max(1.0, image->height()));
    image->setScale(std::min(1.0, scale));
    // Width and height are read again here because the scale has just changed them.
    image->setPosition(c.x + (c.w - image->width()) / 2, (rowHeight - image->height()) / 2);
    return image;
}

std::shared_ptr<rt::Scale3Image> rowBackground(const rt::TexturePtr& texture, double width, double height) {
    auto bg = std::make_shared<rt::Scale3Image>(texture, 1, 1);
    bg->setName("background");
    bg->setSize(width, height);
    return bg;
}

// Every renderer builds its row again from the record it is handed; the old content goes first.
class HistoryRenderer : public rt::ListItemRenderer {
protected:
    // The row is unflattened before its children change, since a flattened row is drawn from its
    // cached picture.
    void clear() {
        unflatten();
        while (numChildren() > 0) {
            // The returned pointer keeps the child alive after its removal, until it has been
            // disposed of or let go below.
            rt::DisplayObjectPtr child = removeChildAt(0);
            // Texts and loaders are the row's own; pictures are the registry's and stay.
            if (dynamic_cast<rt::TextField*>(child.get()) || dynamic_cast<AvatarLoader*>(child.get()) ||
                dynamic_cast<rt::Scale3Image*>(child.get()))
                child->dispose();
        }
    }
    // The list's visible width, or 620 while the renderer belongs to no list.
    double rowWidth() const { return owner() ? owner()->viewWidth() : 620; }
};

class MyListItemRenderer : public HistoryRenderer {
public:
    const char* kind() const override { return "MyListItemRenderer"; }

protected:
    void commitData() override {
        // Clearing comes before the test for a record, so a renderer that loses its data turns
        // blank instead of keeping the last row.
        clear();
        const auto* row = data() ? data()->dataAs<MyWinData>() : nullptr;
        if (!row) return;
        Assets& assets = Assets::getInstance();
        addChild(rowBackground(assets.getTournamentHistoryMyItemBg(), rowWidth(), kHistoryRowHeight));
        // A slot without a texture leaves the banner column empty; the other columns don't depend
        // on it.
        if (rt::TexturePtr banner = assets.getSlotTexture(row->getSlotId()))
            addChild(fitted(banner, "banner", kMyBanner, kHistoryRowHeight, kHistoryRowHeight - 8));
        addChild(fitted(assets.getCoinsTexture(), "coins", kMyCoin, kHistoryRowHeight, 40));
        addChild(cell("prize", row->getCoinsWin(), kMyPrize, kHistoryRowHeight, rt::HAlign::Left));
        addChild(cell("place", row->getPlace(), kMyPlace, kHistoryRowHeight, rt::HAlign::Center));
        addChild(cell("date", row->getDate(), kMyDate, kHistoryRowHeight, rt::HAlign::Center));
        // Nothing in this row changes later, so it can be cached at once, unlike a winner's row,
        // which waits for its photo.
        flatten();
    }
};

class AllListItemRenderer : public HistoryRenderer {
public:
    const char* kind() const override { return "AllListItemRenderer"; }

protected:
    // Draws one of two row kinds: a title row with a single text, or a winner with name, place,
    // prize and photo. Only the winner's row has a loader, and its caching is put off until the
    // photo is in.
    void commitData() override {
        clear();
        // Forgetting the old loader makes its late COMPLETE fail the comparison in the listener
        // below, so it can't touch the new row.
        mLoader.reset();
        const auto* row = data() ? data()->dataAs<AllWinData>() : nullptr;
        if (!row) return;
        Assets& assets = Assets::getInstance();
        const ILanguageTexts& texts = WindowParts::texts();
        if (row->isSeparator()) {
            addChild(rowBackground(assets.getTournamentHistoryAllTitleBgTexture(), rowWidth(), kTitleRowHeight));
            // The title runs across the row with 16 free on either side: in a row 620 wide it
            // spans 16 to 604.
            addChild(cell("title", row->getTournamentName() + " " + row->getDate(), Column{16, rowWidth() - 32},
                          kTitleRowHeight, rt::HAlign::Left));
            flatten();
            return;
        }
        addChild(rowBackground(assets.getTournamentHistoryMyItemBg(), rowWidth(),
                               TournamentHistoryWindow::WINNER_ROW_HEIGHT));
        // A winner without a usable name is shown by the default name and the user id. With a
        // default of "Guest", a name of "False" and id 42, the row reads "Guest 42".
        const std::string name = row->getName().empty() || isFalseName(row->getName())
                                     ? texts.getUserDefaultName() + " " + row->getUserId()
                                     : row->getName();
        addChild(cell("name", name, kAllName, TournamentHistoryWindow::WINNER_ROW_HEIGHT, rt::HAlign::Left));
        addChild(
            cell("place", row->getPlace(), kAllPlace, TournamentHistoryWindow::WINNER_ROW_HEIGHT, rt::HAlign::Center));
        addChild(fitted(assets.getCoinsTexture(), "coins", kAllCoin, TournamentHistoryWindow::WINNER_ROW_HEIGHT, 40));
        addChild(
            cell("prize", row->getCoinsWin(), kAllPrize, TournamentHistoryWindow::WINNER_ROW_HEIGHT, rt::HAlign::Left));
        mLoader = std::make_shared<AvatarLoader>();
        mLoader->setName("photo");
        mLoader->setTouchable(false);
        addChild(mLoader);
        // A first placing with whatever the loader measures now; the photo may have another size,
        // so the listener places it again.
        place(*mLoader);
        // The loader is captured weakly because it stores this listener itself; a shared pointer
        // would make it keep itself alive. The listener is added before setSource, so a completion
        // raised during that call isn't missed.
        mLoader->addEventListener(AvatarLoader::COMPLETE,
                                  [this, loader = std::weak_ptr<AvatarLoader>(mLoader)](rt::Event&) {
                                      auto l = loader.lock();
                                      if (!l || l != mLoader) return;
                                      place(*l);
                                      // Cached only once it holds the photo.
                                      flatten();
                                  });
        const std::string& url = row->getUserPhotoUrl();
        // An empty address is passed as no source at all.
        mLoader->setSource(url.empty() ? std::nullopt : std::optional<std::string>(url));
        // Covers a photo that is already there when setSource returns, so the row is cached
        // without waiting for an event.
        if (mLoader->isLoaded()) {
            place(*mLoader);
            flatten();
        }
    }

private:
    // Fits the photo into a square as wide as its column, enlarging small ones as well. A 200 by
    // 100 photo gets the scale 52 / 200 = 0.26, becomes 52 by 26 and sits at x 8, y 19 of the 64
    // high row.
    static void place(AvatarLoader& loader) {
        // Back to full size first: the measures below include the scale, and a second call would
        // otherwise work from the result of the first.
        loader.setScale(1);
        const double side = std::max({1.0, loader.width(), loader.height()});
        loader.setScale(kAllPhoto.w / side);
        loader.setPosition(kAllPhoto.x + (kAllPhoto.w - loader.width()) / 2,
                           (TournamentHistoryWindow::WINNER_ROW_HEIGHT - loader.height()) / 2);
    }

    // The loader of the row now shown, null for a title row or an empty one. The COMPLETE listener
    // compares against it.
    std::shared_ptr<AvatarLoader> mLoader;
};

std::shared_ptr<rt::Sprite> glowLabel(const std::string& name, const std::string& value, bool active, double width) {
    auto label =
        TournamentWindowParts::glowText(name, value, 26, active ? TournamentWindowParts::WHITE : kInactiveText,
                                        active ? TournamentWindowParts::BLUE_GLOW : kInactiveGlow, "center", false);
    // Scales both directions alike, and only downwards: a label 350 wide with room for 280 is
    // drawn at 0.8.
    if (label->width() > width) label->setScale(width / label->width());
    return label;
}

}  // namespace

// ---------------------------------------------------------------- records

MyWinData MyWinData::fromEntry(const rt::Value& entry) {
    return MyWinData(slotIdOf(entry), text(entry.get("coins_win")), text(entry.get("rank")),
                     text(entry.get("time_start")));
}

AllWinData AllWinData::separator(std::string tournamentName, std::string date) {
    // A title row has no slot, prize or place, so it carries -1 and empty texts; its date sits in
    // the base record, where getDate finds it for both kinds of row.
    return AllWinData(MyWinData(-1, "", "", std::move(date)), true, "", "", std::move(tournamentName), "");
}

AllWinData AllWinData::winner(const rt::Value& entry) {
    // The tournament name stays empty here because the title row above the winners carries it.
    return AllWinData(MyWinData::fromEntry(entry), false, text(entry.get("user_id")), text(entry.get("name")), "",
                      text(entry.get("img")));
}

std::vector<MyWinData> TournamentHistoryWindow::myRows(const rt::Value& history) {
    std::vector<MyWinData> rows;
    // Without a list under "my" the pointer is null and the result is empty, the same as for an
    // empty list.
    if (const auto* entries = history.get("my").list())
        for (const auto& entry : *entries)
            if (RV::isPresent(entry)) rows.push_back(MyWinData::fromEntry(entry));
    return rows;
}

std::vector<AllWinData> TournamentHistoryWindow::allRows(const rt::Value& history) {
    // Puts a title row before each run of entries of one tournament. Entries A/t1, A/t1, B/t1 give
    // title A, two winners, title B and one winner, five rows in all. Only the previous key is
    // remembered, so a tournament that comes back later in the list gets another title.
    std::vector<AllWinData> rows;
    const auto* entries = history.get("all").list();
    if (!entries) return rows;
    // Entries that follow each other with the same slot and start make one tournament.
    std::string key;
    for (const auto& entry : *entries) {
        if (!RV::isPresent(entry)) continue;
        const std::string slot = text(entry.get("slot_name")), start = text(entry.get("time_start"));
        // The key starts empty, so the first entry with a slot name or a start time opens a title
        // row.
        if (slot + start != key) {
            key = slot + start;
            rows.push_back(AllWinData::separator(slot, start));
        }
        rows.push_back(AllWinData::winner(entry));
    }
    return rows;
}

// ---------------------------------------------------------------- window

TournamentHistoryWindow::TournamentHistoryWindow(std::shared_ptr<rt::DisplayObjectContainer> mainSprite,
                                                 CloseFunction closeFunction, rt::EventLoop* loop,
                                                 GameController& gameController)
    : AbstractWindow(std::move(mainSprite), std::move(closeFunction), loop) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    mBackground = WindowParts::image(assets.getWindowBigBgV2(), "background");
    // The background's size drives the rest of the layout, so it has to be loaded before the list
    // box, the cross and the tab views are placed.
    const double w = mBackground->width(), h = mBackground->height();
    mCrossButton = TournamentWindowParts::cross(w);

    const double listW = w - 2 * kListX;
    auto listBg = std::make_shared<rt::Scale3Image>(assets.getTournamentHistoryListBgTexture(), 1, 1);
    listBg->setName("listBackground");
    listBg->setPosition(kListX, kListY);
    listBg->setSize(listW, kListHeight);
    auto rightLine = std::make_shared<rt::Quad>(2, kListHeight, 0xE2B64A);
    rightLine->setName("listEdge");
    // Laid over the last 2 units inside the list box's right edge.
    rightLine->setPosition(kListX + listW - 2, kListY);
    auto bottomLine = WindowParts::image(assets.getTournamentHistoryBottomLine(), "bottomLine");
    bottomLine->setPosition(kListX + (listW - bottomLine->width()) / 2, kListY + kListHeight + 4);
    // A line wider than the list is narrowed to it, and its x is set again because the centring
    // above used the old width.
    if (bottomLine->width() > listW) {
        bottomLine->setWidth(listW);
        bottomLine->setX(kListX);
    }

    // These calls also set the lists and the tab hit buttons, which changeState and the tap
    // handler use.
    mMyView = makeTabView(true, kListY);
    mAllView = makeTabView(false, kListY);

    mEmptyText = TournamentWindowParts::glowText("empty", texts.getTournamentHistoryEmptyText(), 40,
                                                 TournamentWindowParts::WHITE, TournamentWindowParts::BLUE_GLOW);
    // One text serves both tabs, centred over the list box they share.
    mEmptyText->setPosition(kListX + (listW - mEmptyText->width()) / 2,
                            kListY + (kListHeight - mEmptyText->height()) / 2);
    mEmptyText->setVisible(false);

    // Taps are told apart by comparing object pointers. mAllHit lies in the player's own view and
    // leads to the winners; mMyHit leads back.
    listenTaps([this](rt::DisplayObject* target) {
        if (!target || !isCreated()) return;
        if (target == mCrossButton.get()) {
            Assets::getInstance().playClickSound();
            closeWindow();
        } else if (target == mAllHit.get()) {
            changeState(false);
        } else if (target == mMyHit.get()) {
            changeState(true);
        }
    });
    // Ends the tap listening also when the background is taken off the stage by some other way
    // than closeWindow.
    onRemoved(*mBackground, [this] { stopListening(); });
    createWindows({mBackground, listBg, rightLine, bottomLine, mMyView, mAllView, mEmptyText, mCrossButton},
                  rt::Rect{0, 0, w, h});
    changeState(true);
    // Both lists are still empty, so changeState has just turned the empty text on. It is hidden
    // again because nothing is known before the reply.
    mEmptyText->setVisible(false);

    // The reply may come after the window has closed: it then finds nothing to fill.
    gameController.getTournamentData(
        [alive = aliveToken(), this](const rt::Value& reply) {
            // This has to come before the member call, since the window that this points to may be
            // gone by now.
            if (alive.expired()) return;
            cbGetData(reply);
        },
        true);
}

TournamentHistoryWindow::~TournamentHistoryWindow() = default;

// Builds one complete view, with both tabs drawn in it, so that switching tabs only flips the
// visibility of two finished views. It also stores the view's list and hit button in the members
// that belong to the flag.
std::shared_ptr<rt::Sprite> TournamentHistoryWindow::makeTabView(bool my, double listTop) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    const double w = mBackground->width();
    auto view = std::make_shared<rt::Sprite>();
    view->setName(my ? "myView" : "allView");
    // The raised tab is the one showing; its neighbour stays flat.
    const double tabY = 40;
    // With the present constants the tabs span 44 to 344 and 354 to 654.
    const double myX = kListX + 10, allX = myX + kTabWidth + 10;
    // The two textures stand for the raised and the flat look, not for one tab each: in the
    // player's view the my-state texture goes to myTab, in the other view to allTab.
    auto myTab =
        WindowParts::image(my ? assets.getTournamentHistoryMyState() : assets.getTournamentHistoryAllState(), "myTab");
    auto allTab =
        WindowParts::image(my ? assets.getTournamentHistoryAllState() : assets.getTournamentHistoryMyState(), "allTab");
    for (auto* tab : {myTab.get(), allTab.get()}) {
        // Only the width is stretched to kTabWidth; the height stays the texture's own, and the
        // labels are centred on it.
        tab->setScaleX(kTabWidth / std::max(1.0, tab->width()));
        tab->setY(tabY);
    }
    myTab->setX(myX);
    allTab->setX(allX);
    view->addChild(myTab);
    view->addChild(allTab);
    auto myLabel = glowLabel("myLabel", texts.getTournamentHistoryWindowMyWin(), my, kTabWidth - 20);
    auto allLabel = glowLabel("allLabel", texts.getTournamentHistoryWindowAllWin(), !my, kTabWidth - 20);
    myLabel->setPosition(myX + (kTabWidth - myLabel->width()) / 2, tabY + (myTab->height() - myLabel->height()) / 2);
    allLabel->setPosition(allX + (kTabWidth - allLabel->width()) / 2,
                          tabY + (allTab->height() - allLabel->height()) / 2);
    view->addChild(myLabel);
    view->addChild(allLabel);
    // An invisible button over the other tab's label.
    const rt::DisplayObject& other = my ? *allTab : *myTab;
    // The transparent texture gives the button the whole area of the other tab. Its sides are at
    // least 1, so the texture isn't asked for without a size.
    auto hit = std::make_shared<rt::ImageButton>(rt::Texture::fromColor(
        static_cast<int>(std::max(1.0, other.width())), static_cast<int>(std::max(1.0, other.height())), 0x00000000));
    hit->setName(my ? "toAll" : "toMy");
    hit->setPosition(other.x(), other.y());
    view->addChild(hit);
    (my ? mAllHit : mMyHit) = hit;

    struct Header {
        std::string text;
        Column column;
    };
    // Coin and amount share one header, as do photo and name. For the player's prize the header
    // column is {96, 40 + 150}, so its text is centred at 96 + 95 = 191 from the row's edge.
    const std::vector<Header> headers =
        my ? std::vector<Header>{{texts.getTournamentHistoryWindowPrize(), {kMyCoin.x, kMyCoin.w + kMyPrize.w}},
                                 {texts.getTournamentHistoryWindowPlace(), kMyPlace},
                                 {texts.getTournamentHistoryWindowDate(), kMyDate}}
           : std::vector<Header>{{texts.getTournamentHistoryWindowPlayer(), {kAllPhoto.x, kAllPhoto.w + kAllName.w}},
                                 {texts.getTournamentHistoryWindowPlace(), kAllPlace},
                                 {texts.getTournamentHistoryWindowWin(), {kAllCoin.x, kAllCoin.w + kAllPrize.w}}};
    for (size_t i = 0; i < headers.size(); ++i) {
        auto header = TournamentWindowParts::glowText("header" + std::to_string(i), headers[i].text, 24,
                                                      TournamentWindowParts::WHITE, TournamentWindowParts::BLUE_GLOW,
                                                      "center", false);
        // Columns count from the row's left edge, so kListX is added. The header ends 2 above the
        // list: one 30 high over a list at 150 starts at 118.
        header->setPosition(kListX + headers[i].column.x + (headers[i].column.w - header->width()) / 2,
                            listTop - header->height() - 2);
        view->addChild(header);
    }
    auto list = makeList(my ? "myList" : "allList", my, kListX, listTop, w - 2 * kListX, kListHeight);
    view->addChild(list);
    (my ? mMyList : mAllList) = list;
    return view;
}

// Sets up either list; the flag changes only the row height and the renderer.
std::shared_ptr<rt::List> TournamentHistoryWindow::makeList(const std::string& name, bool my, double x, double y,
                                                            double w, double h) {
    auto list = std::make_shared<rt::List>();
    list->setName(name);
    list->setPosition(x, y);
    list->setSize(w, h);
    auto layout = std::make_shared<rt::VerticalLayout>();
    layout->setGap(0);
    layout->setPadding(0);
    list->setLayout(layout);
    list->setHorizontalScrollPolicy(rt::Scroller::ScrollPolicy::Off);
    list->setVerticalScrollPolicy(rt::Scroller::ScrollPolicy::On);
    list->setIsSelectable(false);
    list->setVerticalScrollBarFactory([] {
        auto bar = std::make_shared<rt::ScrollBar>(rt::ScrollBar::Direction::Vertical);
        rt::TexturePtr thumb = Assets::getInstance().getSettingScrollTexture();
        auto skin = std::make_shared<rt::Scale3Image>(thumb, 10, 70, rt::Scale3Image::Direction::Vertical);
        // Without a texture the thumb falls back to a height of 90.
        skin->setSize(kScrollWidth, thumb ? thumb->height() : 90);
        bar->setThumbSkin(skin);
        bar->setSize(kScrollWidth, 10);
        return bar;
    });
    list->setScrollBarDisplayMode(rt::Scroller::ScrollBarDisplayMode::Fixed);
    // Rows leave the scroll bar's 16 free. In the winners' list 64 is the height of a winner's
    // row, while its title rows are 46 high.
    list->setTypicalItemSize(w - kScrollWidth, my ? kHistoryRowHeight : WINNER_ROW_HEIGHT);
    // The renderer has to match the record type that cbGetData stores in the items: MyWinData for
    // this list, AllWinData for the other.
    if (my) list->setItemRendererFactory([] { return std::make_shared<MyListItemRenderer>(); });
    else list->setItemRendererFactory([] { return std::make_shared<AllListItemRenderer>(); });
    // An empty collection from the start lets changeState read its length, and cbGetData fill it,
    // without testing for null.
    list->setDataProvider(std::make_shared<rt::ListCollection>());
    return list;
}

bool TournamentHistoryWindow::isEmptyTextShown() const { return mEmptyText && mEmptyText->visible(); }

void TournamentHistoryWindow::changeState(bool myState) {
    // Remembered so that cbGetData can come back to the tab that was chosen while the reply was on
    // its way.
    mIsMyState = myState;
    mMyView->setVisible(myState);
    mAllView->setVisible(!myState);
    const rt::List& shownList = myState ? *mMyList : *mAllList;
    // Only the shown list counts, so one tab can say it is empty while the other has rows.
    mEmptyText->setVisible(shownList.dataProvider()->length() == 0);
}

void TournamentHistoryWindow::cbGetData(const rt::Value& reply) {
    // The object can outlive its closing, so being alive isn't enough; the window must also still
    // be open.
    if (!isCreated()) return;
    const rt::Value& history = RV::path(reply, "tournament_flash.history");
    // A reply without a history (a failed request included) has nothing to list.
    if (RV::isPresent(history)) {
        std::vector<rt::ListItemPtr> mine, all;
        // The loop keeps the returned vector alive to its end, so its rows can be moved out
        // instead of copied.
        for (auto& row : myRows(history)) {
            auto item = std::make_shared<rt::ListItem>();
            item->data = std::move(row);
            mine.push_back(std::move(item));
        }
        for (auto& row : allRows(history)) {
            auto item = std::make_shared<rt::ListItem>();
            item->data = std::move(row);
            all.push_back(std::move(item));
        }
        // Both lists are filled whichever tab is showing, so a later switch needs no new request.
        mMyList->dataProvider()->setItems(std::move(mine));
        mAllList->dataProvider()->setItems(std::move(all));
        // With no "my" list at all the window turns to the winners. An empty list is still a list,
        // so then the player's tab stays and shows the empty text.
        if (!history.get("my").isList()) mIsMyState = false;
    }
    // Runs even without a history, because this call is what brings up the empty text after a
    // failed request.
    changeState(mIsMyState);
}

void TournamentHistoryWindow::closeWindow() {
    // The photo cache is cleared only while the window is open, so a repeated close doesn't drop
    // photos loaded since.
    if (isCreated()) {
        // The photos were the window's to keep while it showed them; the tournament panel's
        // go too and load again when needed.
        AvatarLoader::clearCash();
    }
    AbstractWindow::closeWindow();
}

}  // namespace app
