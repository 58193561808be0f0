#include "app/view/elements/menu/MainMenuList.h"

#include <algorithm>
#include <cmath>

#include "app/Assets.h"
#include "app/LocalDataManager.h"
#include "app/controller/SlotsPanelController.h"
#include "app/domain/FlashTournaments.h"
#include "app/domain/Tournament.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/elements/ViewUtils.h"
#include "app/view/elements/menu/IListEventListener.h"
#include "app/view/layouts/LayoutsManager.h"
#include "app/view/zantrova/lobby/ExternalSlotImage.h"
#include "app/view/zantrova/lobby/SlotImagesManager.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/Scale3Image.h"
#include "runtime/kit/KitEvents.h"
#include "runtime/kit/ListCollection.h"
#include "runtime/kit/TiledRowsLayout.h"

namespace app {

namespace {

std::shared_ptr<rt::TextField> text(double w, double h, const std::string& font, double size, uint32_t colour,
                                    const std::string& name) {
    auto t = std::make_shared<rt::TextField>(w, h, "", font, size, colour);
    t->setAutoScale(true);
    t->setName(name);
    t->setTouchable(false);
    return t;
}

// A transparent button over a box.
std::shared_ptr<rt::Button> hitArea(double x, double y, double w, double h, const std::string& name) {
    auto b = std::make_shared<rt::Button>();
    auto q = std::make_shared<rt::Quad>(w, h, 0xFFFFFF);
    q->setAlpha(0);
    b->setDefaultSkin(q);
    b->setPosition(x, y);
    b->setName(name);
    return b;
}

std::shared_ptr<rt::Sprite> rememberSkin(const rt::TexturePtr& t, double fixed, const std::string& label) {
    auto s = std::make_shared<rt::Sprite>();
    auto img = std::make_shared<rt::Scale3Image>(t, fixed, 1);
    img->setSize(220, t ? t->height() : 50);
    s->addChild(img);
    auto l = text(200, img->imageHeight(), Assets::getInstance().getBitmapSegoeBoldFontName(), 20, 0xFFFFFF, "label");
    l->setText(label);
    l->setPosition(10, 0);
    s->addChild(l);
    return s;
}

}  // namespace

// ---- Page

void Page::releaseKeepingTiles() {
    while (numChildren() > 0) removeChildAt(0);
    removeFromParent();
    dispose();
}

SlotPage::SlotPage(double width, double height, const std::vector<rt::DisplayObjectPtr>& tiles) : Page(width, height) {
    setName("slotPage");
    const size_t n = std::min<size_t>(tiles.size(), 8);
    if (n == 0) return;
    const double tw = tiles[0]->width(), th = tiles[0]->height();
    const double cols = static_cast<double>(std::min<size_t>(4, n));
    const double rows = std::min(2.0, std::ceil(static_cast<double>(n) / 2));
    double gx = (width - 4 * tw) / (cols + 1);
    const double gy = (height - 2 * th) / (rows + 1);
    double left = gx;
    if (left < 60 && n > 1) {
        left = 60;
        gx = (width - 4 * tw - 120) / std::max(cols - 1, 1.0);
    }
    for (size_t k = 0; k < n; ++k) {
        const double col = static_cast<double>(k % 4), row = static_cast<double>(k / 4);
        tiles[k]->setPosition(left + col * (tw + gx), gy + row * (th + gy));
        addChild(tiles[k]);
    }
}

TournamentPage::TournamentPage(double width, double height, const std::vector<rt::DisplayObjectPtr>& tiles)
    : Page(width, height) {
    setName("tournamentPage");
    const double n = static_cast<double>(tiles.size());
    if (tiles.empty()) return;
    double g = (width - TournamentItem::WIDTH * n) / (n + 1);
    double left = g;
    if (left < 60 && n > 1) {
        left = 60;
        g = (width - TournamentItem::WIDTH * n - 120) / (n - 1);
    }
    for (size_t i = 0; i < tiles.size(); ++i) {
        tiles[i]->setPosition(left + static_cast<double>(i) * (TournamentItem::WIDTH + g),
                              (height - TournamentItem::HEIGHT) / 2);
        addChild(tiles[i]);
    }
}

// ---- TournamentItemState

const TournamentItemState TournamentItemState::ACTIVE;
const TournamentItemState TournamentItemState::HOT;
const TournamentItemState TournamentItemState::DISABLE;

const TournamentItemState* TournamentItemState::getState(const Tournament* t) {
    if (!t) return nullptr;
    if (t->getTimeToStart() > 0) return &DISABLE;
    return t->getTimeToFinish() <= 120 ? &HOT : &ACTIVE;
}

// ---- TournamentItem

TournamentItem::TournamentItem(IListEventListener* listener, std::shared_ptr<Tournament> record, std::string userId,
                               SlotImagesManager* manager)
    : mUserId(std::move(userId)), mSlotImageManager(manager) {
    setName("tournamentItem");
    if (!record || !record->isValid()) return;
    mOnClickListener = listener;
    mTournamentData = std::move(record);
    Assets& assets = Assets::getInstance();
    const auto& slots = mTournamentData->getSlots();
    const int32_t first = SlotsPanelController::convertSlotIdToZantrogaSlotId(std::to_string(slots.front()));
    if (mSlotImageManager && mSlotImageManager->isValidGameId(first)) {
        if (rt::DisplayObjectPtr pic = mSlotImageManager->createSlotImage(first, nullptr)) {
            pic->setName("picture");
            pic->setPosition(3, 3);
            pic->setWidth(231);
            pic->setHeight(174);
            addChild(pic);
        }
    }
    rt::TexturePtr cornerTex = assets.getTournamentItemCorner();
    auto corner = std::make_shared<rt::Image>(cornerTex);
    corner->setName("corner");
    corner->setPosition(160, 0);
    addChild(corner);
    mCornerText =
        text(corner->width(), corner->height(), assets.getBitmapSegoeBoldFontName(), 24, 0xFFFFFF, "extraSlots");
    mCornerText->setHAlign(rt::HAlign::Center);
    mCornerText->setVAlign(rt::VAlign::Center);
    mCornerText->setPosition(corner->x(), corner->y());
    mCornerText->setText(slots.size() > 1 ? "+" + std::to_string(slots.size() - 1) : "");
    addChild(mCornerText);
    applyState();
    mNameText = text(225, 30, assets.getBitmapSegoeBoldFontName(), 26, 0xFFFFFF, "name");
    mNameText->setHAlign(rt::HAlign::Center);
    mNameText->setPosition(6, 180);
    mNameText->setText(mTournamentData->getName());
    addChild(mNameText);
    mTimerTextField = text(225, 34, assets.getBitmapTimerFontName(), 28, 0xFFFFFF, "countdown");
    mTimerTextField->setHAlign(rt::HAlign::Center);
    mTimerTextField->setPosition(6, 205);
    mTimerTextField->setText(" ");
    addChild(mTimerTextField);
    auto frame = std::make_shared<rt::Scale9Image>(assets.getTournamentItemFrame(), rt::Rect(12, 9, 1, 1));
    frame->setSize(WIDTH, HEIGHT);
    frame->setName("frame");
    frame->setTouchable(false);
    addChild(frame);

    const std::string label = LanguageManager::getInstance().getTexts()->getTournamentListRememberButtonLabel();
    mRememberButton = std::make_shared<rt::Button>();
    mRememberButton->setName("remember");
    mRememberButton->setDefaultSkin(rememberSkin(assets.getTournamentRememberButtonUpTexture(), 6, label));
    mRememberButton->setDownSkin(rememberSkin(assets.getTournamentRememberButtonDownTexture(), 7, label));
    mRememberButton->setPosition((WIDTH - 220) / 2, HEIGHT - 62);
    addChild(mRememberButton);
    if (mCurrentTournamentItemState != &TournamentItemState::DISABLE) mRememberButton->setVisible(false);
    else refreshVisibleRememberButton();

    mPictureButton = hitArea(3, 3, 231, 174, "pictureHit");
    addChild(mPictureButton);
    mCornerEnd = std::make_shared<rt::Quad>(1, 1, 0xFFFFFF);
    mCornerEnd->setAlpha(0);
    mCornerEnd->setTouchable(false);
    mCornerEnd->setName("anchor");
    mCornerEnd->setPosition(corner->x() + 25, corner->y() + corner->height() - 10);
    addChild(mCornerEnd);
    mCornerButton = hitArea(corner->x() - 10, corner->y(), corner->width() + 20, corner->height() + 10, "cornerHit");
    addChild(mCornerButton);

    std::weak_ptr<bool> alive = mAlive;
    mRememberButton->addEventListener(rt::DisplayEvents::TRIGGERED, [this, alive](rt::Event&) {
        if (!alive.lock()) return;
        if (mOnClickListener && mTournamentData) mOnClickListener->onRememberClick(mTournamentData->getId());
        mRememberButton->setVisible(false);
    });
    mPictureButton->addEventListener(rt::DisplayEvents::TRIGGERED, [this, alive](rt::Event&) {
        if (!alive.lock() || !mOnClickListener || !mTournamentData) return;
        mOnClickListener->onClickSlot(
            SlotsPanelController::convertSlotIdToZantrogaSlotId(std::to_string(mTournamentData->getSlots().front())));
    });
    mCornerButton->addEventListener(rt::DisplayEvents::TRIGGERED, [this, alive](rt::Event&) {
        if (alive.lock()) openSlotsList();
    });
}

TournamentItem::~TournamentItem() { *mAlive = false; }

void TournamentItem::applyState() {
    const TournamentItemState* s = TournamentItemState::getState(mTournamentData.get());
    if (!s || s == mCurrentTournamentItemState) return;
    mCurrentTournamentItemState = s;
    Assets& assets = Assets::getInstance();
    rt::TexturePtr tex = s == &TournamentItemState::ACTIVE ? assets.getTournamentCurrentBg()
                         : s == &TournamentItemState::HOT  ? assets.getTournamentHotBg()
                                                           : assets.getTournamentDisableBg();
    if (!mBgImage) {
        mBgImage = std::make_shared<rt::Scale9Image>(tex, rt::Rect(17, 0, 1, 141));
        mBgImage->setName("stateBackground");
        mBgImage->setSize(231, 141);
        mBgImage->setPosition(3, 177);
        mBgImage->setTouchable(false);
        // Under the texts: right above the corner's number.
        addChildAt(mBgImage, getChildIndex(mCornerText.get()) + 1);
    } else {
        mBgImage->setTexture(tex);
    }
    if (s == &TournamentItemState::DISABLE) {
        refreshVisibleRememberButton();
        for (auto* o :
             {static_cast<rt::DisplayObject*>(mCoinsImage.get()), static_cast<rt::DisplayObject*>(mCoinsValue.get()),
              static_cast<rt::DisplayObject*>(mUsersImage.get()), static_cast<rt::DisplayObject*>(mUsersValue.get())}) {
            if (o) o->setVisible(false);
        }
        return;
    }
    if (!mCoinsImage) {
        mCoinsImage = std::make_shared<rt::Image>(assets.getCoinsTexture());
        mCoinsImage->setSize(40, 40);
        mCoinsImage->setPosition(30, 240);
        mCoinsImage->setName("coinsIcon");
        mCoinsValue = text(150, 40, assets.getBitmapSegoeBoldFontName(), 26, 0xFFFF39, "coins");
        mCoinsValue->setPosition(76, 240);
        mUsersImage = std::make_shared<rt::Image>(assets.getUserTexture());
        mUsersImage->setSize(40, 40);
        mUsersImage->setPosition(30, 279);
        mUsersImage->setName("usersIcon");
        mUsersValue = text(150, 40, assets.getBitmapSegoeBoldFontName(), 26, 0xFFFFFF, "users");
        mUsersValue->setPosition(76, 279);
        const int at = getChildIndex(mBgImage.get()) + 1;
        addChildAt(mUsersValue, at);
        addChildAt(mUsersImage, at);
        addChildAt(mCoinsValue, at);
        addChildAt(mCoinsImage, at);
    }
    for (auto* o :
         {static_cast<rt::DisplayObject*>(mCoinsImage.get()), static_cast<rt::DisplayObject*>(mCoinsValue.get()),
          static_cast<rt::DisplayObject*>(mUsersImage.get()), static_cast<rt::DisplayObject*>(mUsersValue.get())}) {
        o->setVisible(true);
    }
    if (mRememberButton) mRememberButton->setVisible(false);
}

void TournamentItem::onTimer() {
    if (!mTournamentData) return;
    applyState();
    if (mTournamentData->getTimeToFinish() == 0) {
        mTimerTextField->setText(ViewUtils::formatCountdown(mTournamentData->getTimeToStart()));
    } else {
        mTimerTextField->setText(ViewUtils::formatCountdown(mTournamentData->getTimeToFinish()));
        if (mCoinsValue && mCoinsValue->text() != mTournamentData->getTotalCoins()) {
            mCoinsValue->setText(mTournamentData->getTotalCoins());
        }
        if (mUsersValue && mUsersValue->text() != mTournamentData->getUsersCount()) {
            mUsersValue->setText(mTournamentData->getUsersCount());
        }
    }
}

void TournamentItem::refreshVisibleRememberButton() {
    if (!mRememberButton || !mTournamentData || mCurrentTournamentItemState != &TournamentItemState::DISABLE) return;
    const rt::Value stored = LocalDataManager::load(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT);
    bool remembered = false;
    const rt::Value& ids = stored.isMap() ? stored.get(mUserId) : stored;
    if (stored.isMap() && ids.isList()) {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids.at(i).isString() && ids.at(i).asString() == mTournamentData->getId()) remembered = true;
        }
    }
    mRememberButton->setVisible(!remembered);
}

bool TournamentItem::isUsed() const {
    return mTournamentData && (mTournamentData->getTimeToFinish() > 0 || mTournamentData->getTimeToStart() > 0);
}

void TournamentItem::makeCalloutContent() {
    std::vector<rt::DisplayObjectPtr> small;
    const auto& slots = mTournamentData->getSlots();
    for (size_t i = 1; i < std::min<size_t>(slots.size(), 7); ++i) {
        const int32_t b = SlotsPanelController::convertSlotIdToZantrogaSlotId(std::to_string(slots[i]));
        if (!mSlotImageManager || !mSlotImageManager->isValidGameId(b)) continue;
        rt::DisplayObjectPtr pic = mSlotImageManager->createSlotImage(b, nullptr);
        if (!pic) continue;
        pic->setWidth(139);
        pic->setHeight(104);
        auto button = std::make_shared<ButtonWithId>(slots[i]);
        button->setName("slot" + std::to_string(slots[i]));
        button->setDefaultSkin(pic);
        std::weak_ptr<bool> alive = mAlive;
        ButtonWithId* raw = button.get();
        button->addEventListener(rt::DisplayEvents::TRIGGERED, [this, alive, raw](rt::Event&) {
            if (!alive.lock() || !mOnClickListener || !mTournamentData) return;
            mOnClickListener->onClickSlot(
                SlotsPanelController::convertSlotIdToZantrogaSlotId(std::to_string(raw->getId())));
            closeSlotsList();
        });
        small.push_back(button);
    }
    const size_t count = small.size();
    const size_t columns = std::max<size_t>(1, (count + 1) / 2);
    const size_t rows = columns > 1 ? 2 : count;
    mSlotsDisplayObject = std::make_shared<PageWithoutDispose>(160.0 * static_cast<double>(columns) + 21,
                                                               124.0 * static_cast<double>(rows) + 21);
    mSlotsDisplayObject->setName("slotsList");
    for (size_t k = 0; k < count; ++k) {
        small[k]->setPosition(21 + static_cast<double>(k / 2) * 160, 21 + static_cast<double>(k % 2) * 124);
        mSlotsDisplayObject->addChild(small[k]);
    }
}

void TournamentItem::openSlotsList() {
    if (!mTournamentData || mTournamentData->getSlots().empty() || !isOnStage()) return;
    mIsViewSlotsList = true;
    if (!mSlotsDisplayObject) makeCalloutContent();
    Assets& assets = Assets::getInstance();
    auto factory = [&assets] {
        auto c = std::make_shared<rt::Callout>();
        auto bg = std::make_shared<rt::Scale9Image>(assets.getSlotListFrameTexture(), rt::Rect(13, 11, 1, 1));
        c->setBackgroundSkin(bg);
        c->setArrowSkin(rt::Callout::ArrowPosition::Top,
                        std::make_shared<rt::Image>(assets.getSlotListFrameArrowTexture()));
        c->setArrowGap(rt::Callout::ArrowPosition::Top, -6.8);
        c->disposeContent = false;
        return c;
    };
    mCallout = rt::Callout::show(mSlotsDisplayObject, *mCornerEnd, rt::Callout::Direction::Down, true, factory);
}

void TournamentItem::closeSlotsList() {
    if (!mIsViewSlotsList) return;
    mIsViewSlotsList = false;
    if (mCallout) {
        mCallout->close(true);
        mCallout.reset();
    }
}

void TournamentItem::superDispose() {
    closeSlotsList();
    while (numChildren() > 0) {
        rt::DisplayObjectPtr c = removeChildAt(0);
        if (c) c->dispose();
    }
    if (mSlotsDisplayObject) {
        mSlotsDisplayObject->removeFromParent();
        mSlotsDisplayObject->dispose();
        mSlotsDisplayObject.reset();
    }
    removeFromParent();
    dispose();
}

// ---- SlotImage

SlotImage::SlotImage(IListEventListener* listener, int32_t id, SlotImagesManager* manager,
                     std::weak_ptr<ListItemRenderer> changeListener)
    : mId(id), mOnClickListener(listener), mChangeSlotStateListener(std::move(changeListener)) {
    setName("slot" + std::to_string(id));
    mSkin = std::make_shared<rt::Sprite>();
    mSkin->setName("skin");
    if (manager && manager->isValidGameId(id)) {
        if (rt::DisplayObjectPtr pic = manager->createSlotImage(id, this)) {
            pic->setPosition(3, 3);
            mSkin->addChild(pic);
        }
        auto frame =
            std::make_shared<rt::Scale9Image>(Assets::getInstance().getSlotFrameTexture(), rt::Rect(6, 6, 1, 1));
        frame->setSize(204, 154);
        frame->setName("frame");
        mSkin->addChild(frame);
    }
    mSkin->flatten();
    setDefaultSkin(mSkin);
}

void SlotImage::onTriggered() {
    rt::Button::onTriggered();
    if (mOnClickListener) mOnClickListener->onClickSlot(mId);
}

void SlotImage::onBeginChangeSlotImageState() {
    mSkin->unflatten();
    // The renderer may have been recycled or released since: reach it only while it is alive.
    if (auto r = mChangeSlotStateListener.lock(); r && !r->isDisposed()) r->onBeginChangeSlotImageState();
}

void SlotImage::onEndChangeSlotImageState() {
    if (isOnStage()) mSkin->flatten();
    if (auto r = mChangeSlotStateListener.lock(); r && !r->isDisposed()) r->onEndChangeSlotImageState();
}

// ---- ListItemRenderer

ListItemRenderer::ListItemRenderer(std::shared_ptr<MenuTileCache> cache, IListEventListener* listener,
                                   SlotImagesManager* manager)
    : mTiles(std::move(cache)), mOnClickListener(listener), mSlotImageManager(manager) {
    setName("menuPage");
}

void ListItemRenderer::measure(double& width, double& height) const {
    width = mPage ? mPage->width() : 0;
    height = mPage ? mPage->height() : 0;
}

void ListItemRenderer::commitData() {
    if (mPage) {
        mPage->releaseKeepingTiles();
        mPage.reset();
    }
    const rt::ListItem* item = data().get();
    const auto* d = item ? item->dataAs<std::shared_ptr<PageRenderData>>() : nullptr;
    if (!d || !*d || !(*d)->isValid()) return;
    const PageRenderData& page = **d;
    std::vector<rt::DisplayObjectPtr> tiles;
    if (page.getType() == PageRenderData::PageType::SLOTS_PAGE) {
        auto self = std::dynamic_pointer_cast<ListItemRenderer>(handle());
        for (int32_t id : page.getSlots()) {
            if (id < 0) continue;
            auto& tile = mTiles->slotTextures[id];
            if (!tile) tile = std::make_shared<SlotImage>(mOnClickListener, id, mSlotImageManager, self);
            tiles.push_back(tile);
        }
        mPage = std::make_shared<SlotPage>(page.getWidth(), page.getHeight(), tiles);
        addChild(mPage);
        mPage->flatten();
    } else {
        for (const auto& t : page.getTournaments()) {
            if (!t) continue;
            auto& tile = mTiles->tournamentsItems[t->getId()];
            if (!tile)
                tile = std::make_shared<TournamentItem>(mOnClickListener, t, page.getUserId(), mSlotImageManager);
            // The reminder is checked for the player of this build.
            tile->setUserId(page.getUserId());
            tiles.push_back(tile);
        }
        mPage = std::make_shared<TournamentPage>(page.getWidth(), page.getHeight(), tiles);
        addChild(mPage);
    }
}

void ListItemRenderer::onBeginChangeSlotImageState() {
    if (mPage) mPage->unflatten();
}

void ListItemRenderer::onEndChangeSlotImageState() {
    if (mPage && isOnStage() && mPage->kind() == std::string_view("SlotPage")) mPage->flatten();
}

// ---- MenuList

void MenuList::refreshPageIndices() {
    if (isAnimating()) return;
    const double pw = pageWidth();
    const int count = horizontalPageCount();
    if (!snapToPages() || pw <= 0) {
        hPage_ = 0;
    } else if (horizontalScrollPosition() >= maxHorizontalScrollPosition()) {
        hPage_ = count - 1;
    } else {
        const double offset = horizontalScrollPosition() - minHorizontalScrollPosition();
        hPage_ = offset < hPage_ * pw ? static_cast<int>(std::ceil(offset / pw - 1e-9))
                                      : static_cast<int>(std::floor(offset / pw + 1e-9));
    }
    hPage_ = std::clamp(hPage_, 0, std::max(0, count - 1));
    const double ph = pageHeight();
    const int vcount = verticalPageCount();
    if (verticalScrollPosition() >= maxVerticalScrollPosition()) {
        vPage_ = vcount - 1;
    } else {
        vPage_ =
            ph > 0 ? static_cast<int>(std::floor((verticalScrollPosition() - minVerticalScrollPosition()) / ph)) : 0;
    }
    vPage_ = std::clamp(vPage_, 0, std::max(0, vcount - 1));
}

// ---- MainMenuList

MainMenuList::MainMenuList(IListEventListener* listener, rt::DisplayObjectContainer& layer, SlotImagesManager* manager)
    : mListener(listener), mSlotImageManager(manager) {
    const ILayout& layout = LayoutsManager::getInstance().getLayout();
    mWidth = layout.getWight();
    mList = std::make_shared<MenuList>();
    mList->setName("menuList");
    mList->setPosition(0, layout.getTopPanelHeight());
    mList->setSize(layout.getWight(), layout.getSlotListHeight());
    auto tiled = std::make_shared<rt::TiledRowsLayout>();
    tiled->setPaging(rt::TiledRowsLayout::Paging::Horizontal);
    tiled->setUseSquareTiles(false);
    tiled->setTileAlign(rt::TiledRowsLayout::Align::Center, rt::TiledRowsLayout::Align::Center);
    tiled->setHorizontalAlign(rt::TiledRowsLayout::Align::Center);
    tiled->setVerticalAlign(rt::TiledRowsLayout::Align::Center);
    mList->setLayout(tiled);
    mList->setSnapToPages(true);
    mList->setScrollBarDisplayMode(rt::Scroller::ScrollBarDisplayMode::None);
    mList->setHorizontalScrollPolicy(rt::Scroller::ScrollPolicy::On);
    mList->setIsSelectable(false);
    auto cache = mTiles;
    mList->setItemRendererFactory(
        [cache, listener, manager] { return std::make_shared<ListItemRenderer>(cache, listener, manager); });
    mList->setDataProvider(std::make_shared<rt::ListCollection>());

    mPageIndicator = std::make_shared<rt::PageIndicator>();
    mPageIndicator->setName("pageIndicator");
    mPageIndicator->setPosition(0, mList->y() + layout.getSlotListHeight());
    mPageIndicator->setWidth(layout.getWight());
    mPageIndicator->setDirection(rt::PageIndicator::Direction::Horizontal);
    mPageIndicator->setGap(6);
    mPageIndicator->setPadding(6, 6, 6, 6);
    mPageIndicator->setNormalSymbol(Assets::getInstance().getPageDownTexture());
    mPageIndicator->setSelectedSymbol(Assets::getInstance().getPageUpTexture());
    mPageIndicator->setInteractionMode(rt::PageIndicator::InteractionMode::Precise);

    const std::string lang = LanguageManager::getInstance().getTexts()->getId();
    rt::TexturePtr sw = Assets::getInstance().getSlotListSwitchButtonTexture(lang);
    mSwitchButton = std::make_shared<rt::Button>();
    mSwitchButton->setName("switchButton");
    if (sw) mSwitchButton->setDefaultSkin(std::make_shared<rt::Image>(sw));
    const double sww = sw ? sw->width() : 0, swh = sw ? sw->height() : 0;
    mSwitchButton->setPosition(layout.getWight() - sww / 2, mList->y() + (layout.getSlotListHeight() - swh) / 2);
    mSwitchButton->setVisible(false);

    layer.addChild(mList);
    layer.addChild(mPageIndicator);
    layer.addChild(mSwitchButton);

    mList->addEventListener(rt::KitEvents::SCROLL, [this](rt::Event&) { onScroll(); });
    mPageIndicator->addEventListener(rt::KitEvents::CHANGE, [this](rt::Event&) { onIndicatorChange(); });
    mSwitchButton->addEventListener(rt::DisplayEvents::TRIGGERED, [this](rt::Event&) { onSwitch(); });
    mList->validate();
    mPageIndicator->validate();
    mPageIndicator->setPageCount(std::max(1, mList->horizontalPageCount()));
}

MainMenuList::~MainMenuList() {
    for (auto& [id, tile] : mTiles->tournamentsItems) {
        if (tile) tile->closeSlotsList();
    }
}

bool MainMenuList::isSlotPage(int index) const { return mTournamentPageCount == 0 || index >= mTournamentPageCount; }

void MainMenuList::report() {
    if (mListener) mListener->onListTypeChange(isSlotPage(mPageIndicator->selectedIndex()));
}

void MainMenuList::setSlotDataData(const std::vector<int32_t>& slots, const FlashTournaments* tournaments,
                                   const std::string& userId) {
    const int S = mPageIndicator->selectedIndex();
    const int T0 = mTournamentPageCount;
    const double w = mList->width(), h = mList->height();
    std::vector<rt::ListItemPtr> items;
    auto entry = [](std::shared_ptr<PageRenderData> d) {
        auto item = std::make_shared<rt::ListItem>();
        item->data = std::move(d);
        return item;
    };
    int T = 0;
    if (tournaments) {
        const auto& records = tournaments->getTournaments();
        const size_t n = w > 1100 ? 4 : 3;
        std::vector<std::shared_ptr<Tournament>> group;
        for (size_t c = 1; c <= records.size(); ++c) {
            if (records[c - 1]) group.insert(group.begin(), records[c - 1]);
            if (c % n == 0 || c == records.size()) {
                items.insert(items.begin(),
                             entry(std::make_shared<PageRenderData>(PageRenderData::PageType::TOURNAMENT_PAGE, w, h,
                                                                    std::vector<int32_t>{}, group, userId)));
                group.clear();
                ++T;
            }
        }
    }
    std::vector<int32_t> group;
    for (size_t c = 1; c <= slots.size(); ++c) {
        if (slots[c - 1] >= 0) group.push_back(slots[c - 1]);
        if (group.size() == 8 || c == slots.size()) {
            items.push_back(
                entry(std::make_shared<PageRenderData>(PageRenderData::PageType::SLOTS_PAGE, w, h, group,
                                                       std::vector<std::shared_ptr<Tournament>>{}, userId)));
            group.clear();
        }
    }
    mTournamentPageCount = T;
    mList->dataProvider()->setItems(std::move(items));
    mList->validate();
    mPageIndicator->validate();
    const int P = mList->dataProvider()->length();
    mPageIndicator->setPageCount(std::max(1, P));
    refreshSwitchButton();
    const int target = std::max(0, std::min(P - 1, T - T0 + S));
    if (mIsFirstBuild || P == 0) {
        mIsFirstBuild = false;
        mList->scrollToPageIndex(T, 0, 0);
        mPageIndicator->setSelectedIndex(std::min(T, std::max(0, P - 1)));
    } else {
        mList->scrollToPageIndex(target, 0, 0);
        mPageIndicator->setSelectedIndex(target);
    }
    refreshSwitchButton();
    report();
}

void MainMenuList::setVisible(bool visible) {
    mVisible = visible;
    mList->setVisible(visible);
    mPageIndicator->setVisible(visible);
    mSwitchButton->setVisible(visible && switchRule());
}

bool MainMenuList::switchRule() const {
    const int sel = mPageIndicator->selectedIndex();
    return mTournamentPageCount > 0 && (sel == mTournamentPageCount || sel == mTournamentPageCount - 1);
}

void MainMenuList::refreshSwitchButton() {
    const double sw = mSwitchButton->width();
    const bool onTournamentSide = mList->horizontalPageIndex() == mTournamentPageCount - 1;
    mSwitchButton->setX((onTournamentSide ? mWidth : 0) - sw / 2);
    mSwitchButton->setVisible(mVisible && switchRule());
}

void MainMenuList::onScroll() {
    if (mList->horizontalPageIndex() != mPageIndicator->selectedIndex()) {
        mPageIndicator->setPageCount(std::max(1, mList->dataProvider()->length()));
        mPageIndicator->setSelectedIndex(mList->horizontalPageIndex());
        report();
    }
}

void MainMenuList::onIndicatorChange() {
    mList->scrollToPageIndex(mPageIndicator->selectedIndex(), 0, -1);
    refreshSwitchButton();
    report();
}

void MainMenuList::selectPage(int index) { mPageIndicator->setSelectedIndex(index); }

void MainMenuList::onSwitch() {
    const int T = mTournamentPageCount;
    const int sel = mPageIndicator->selectedIndex();
    if (T > 0 && sel == T) {
        selectPage(T - 1);
    } else if (T > 0 && sel == T - 1) {
        selectPage(T);
    }
    report();
}

void MainMenuList::goToFirstTournamentMenuPage() {
    if (mTournamentPageCount > 0) selectPage(mTournamentPageCount - 1);
}

void MainMenuList::refreshRememberTournamentButton(const std::string& userId) {
    mIsNeedRefreshTournamentButton = true;
    mRefreshUserId = userId;
}

void MainMenuList::closeTournamentsSmallSlotsList() {
    for (auto& [id, tile] : mTiles->tournamentsItems) {
        if (tile) tile->closeSlotsList();
    }
}

void MainMenuList::onTimer(rt::Event&) {
    // A copy: releasing a tile must not disturb the walk.
    auto tiles = mTiles->tournamentsItems;
    for (auto& [id, tile] : tiles) {
        if (!tile) continue;
        if (tile->isUsed()) {
            tile->onTimer();
            if (mIsNeedRefreshTournamentButton) {
                tile->setUserId(mRefreshUserId);
                tile->refreshVisibleRememberButton();
            }
        } else {
            tile->superDispose();
            mTiles->tournamentsItems.erase(id);
        }
    }
    mIsNeedRefreshTournamentButton = false;
}

}  // namespace app
