/*
 * Runs the wheel's window: it lays out the wheel, panels and buttons, starts a spin on a tap,
 * hands the wheel its stop sector and shows the win. A free spin turns at once, while a paid one
 * waits for startAfterBuyProcess(). The result and the fresh record arrive through separate
 * callbacks, and the record may come before or after the wheel stops; whichever of the two is
 * later brings in the new values. refreshDataFunction() redraws the texts and buttons from the
 * controller, but only with the wheel at rest and no purchase open. Callbacks that can outlast the
 * window check its life token first.
 */
#include "app/view/windows/WheelWindow.h"

#include <algorithm>

#include "app/Assets.h"
#include "app/controller/GameController.h"
#include "app/controller/IDataChangedView.h"
#include "app/controller/IWheelGameController.h"
#include "app/controller/WheelController.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/elements/buttons/BigOrangeButton.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/windows/WheelClip.h"
#include "app/view/windows/WindowParts.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/display/Scale9Image.h"
#include "runtime/display/TextField.h"

namespace app {

namespace {

// The wheel inside its holder: the rim's radius is 400, the sectors' 390, drawn smaller so that
// the rim's lamps stay in sight; the holder fits the window's height.
constexpr double HOLDER_SCALE = 0.64;
constexpr double WHEEL_SCALE = 0.92;
constexpr double TOP_PANEL_Y = 150;
constexpr double PANEL_GAP = 10;
// Also the Win panel's y in the day-limit layout, where the panels take the hidden start button's
// place.
constexpr double START_Y = 330;
constexpr double GLOW_MARGIN = 20;

// The wheel keeps a reference to its clock, so the fallback is a function-local static that
// outlives the windows using it.
const rt::SystemClock& systemClock() {
    static const rt::SystemClock clock;
    return clock;
}

const ILanguageTexts& texts() { return WindowParts::texts(); }

// Builds one row of caption, number and coin. The number's field comes from the caller, which
// keeps it to change the text later. Made PANEL_WIDTH - 200 wide and placed at x = 120, it ends at
// PANEL_WIDTH - 80, 8 units short of the coin at PANEL_WIDTH - 72.
std::shared_ptr<rt::Sprite> panel(const std::string& name, const std::string& label,
                                  const std::shared_ptr<rt::TextField>& value, bool total) {
    Assets& assets = Assets::getInstance();
    auto sprite = std::make_shared<rt::Sprite>();
    sprite->setName(name);
    sprite->setTouchable(false);
    rt::TexturePtr cellTexture = assets.getWheelValueBg();
    // Only the single pixel at (17, 16) stretches both ways, so the corners keep their shape at
    // panel size. A missing texture is replaced by an empty 1 x 1 one, which keeps the panel's
    // layout intact.
    auto cell =
        std::make_shared<rt::Scale9Image>(cellTexture ? cellTexture : rt::Texture::empty(1, 1), rt::Rect(17, 16, 1, 1));
    cell->setName("cell");
    cell->setWidth(WheelWindow::PANEL_WIDTH);
    cell->setHeight(WheelWindow::PANEL_HEIGHT);
    sprite->addChild(cell);
    if (total) {
        auto extra = WindowParts::image(assets.getWheelTotalValueBg(), "extra");
        extra->setWidth(WheelWindow::PANEL_WIDTH - 150);
        extra->setHeight(WheelWindow::PANEL_HEIGHT - 16);
        extra->setPosition(118, 8);
        sprite->addChild(extra);
    }
    // 110 units wide from x = 10, so the caption ends at 120, exactly where the number's field
    // begins.
    auto labelField = WindowParts::text("label", 110, WheelWindow::PANEL_HEIGHT, label, true, 30);
    labelField->setPosition(10, 0);
    labelField->setHAlign(rt::HAlign::Left);
    sprite->addChild(labelField);
    value->setPosition(120, 0);
    value->setHAlign(rt::HAlign::Right);
    sprite->addChild(value);
    auto coins = WindowParts::image(assets.getCoinsTexture(), "coins");
    coins->setPosition(WheelWindow::PANEL_WIDTH - 72, (WheelWindow::PANEL_HEIGHT - coins->height()) / 2);
    sprite->addChild(coins);
    return sprite;
}

}  // namespace

// Static, so the rest sector outlives the window: the next window builds its wheel at this sector
// and orders its labels for it. onStopWheel() sets it, and only to a sector of 0 or more.
int32_t WheelWindow::currentStopWheelIndex = 0;

WheelWindow::WheelWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close, rt::EventLoop* loop,
                         GameController& controller, ShopController& shop, IDataChangedView& view)
    : WheelWindow(std::move(layer), std::move(close), loop, static_cast<IWheelGameController&>(controller), &shop,
                  view) {}

WheelWindow::WheelWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close, rt::EventLoop* loop,
                         IWheelGameController& controller, ShopController* shop, IDataChangedView& view)
    : AbstractWindow(std::move(layer), std::move(close), loop), mMainPanel(view) {
    // Must come first: the controller calls back into this window, and the lines below use the
    // wheel and text fields made here.
    build();
    // Made before the window is complete: a refresh it asks for now does nothing.
    mController = std::make_unique<WheelController>(controller, shop, *this);
    mWheel->setValues(mController->getWheelValues(currentStopWheelIndex), true);
    mWheel->setOnStopFunction([this](int32_t sector) { onStopWheel(sector); });
    applyPrice();
    mWinValueTextTotal->setText(std::to_string(mController->getTotalWin()));
    mRoundCountText->setText(
        texts().getWheelRestTryCountText(static_cast<uint32_t>(std::max(0, mController->getRestTryCount()))));
    mTitleTextField->setText(texts().getWheelRefreshText());
    mTitleTextField->setVisible(false);
    // Once the background leaves the display, taps, the wheel and the title fades are ended here,
    // without waiting for the destructor.
    onRemoved(*mBackground, [this] {
        stopListening();
        mWheel->clear();
        stopFades(*mTitleDefaultText);
        stopFades(*mTitleTextField);
    });
    listenTaps([this](rt::DisplayObject* target) { onTap(target); });
    mCompleteCreate = true;
    mIsDataRefreshed = true;
    // The wheel is in DONE from its construction, so this first refresh isn't held back by the
    // rotation check; it picks the day-limit or the normal layout without fades.
    refreshDataFunction(false);
    createWindows({mBackground, mWheelHolder, mArrow1, mArrow2, mTitleDefaultText, mTitleTextField, mGlowPanel,
                   mWinPanel, mTotalPanel, mStartButton, mPriceText, mRoundCountText, mCrossButton},
                  rt::Rect{0, 0, WIDTH, HEIGHT});
}

// The life ends first, so that replies still on their way find their token expired and leave the
// window alone. Tweens hold raw pointers to the views, and delayed calls hold this, hence the
// removal before the members go.
WheelWindow::~WheelWindow() {
    mLife.end();
    if (rt::Juggler* j = WindowParts::juggler()) {
        for (rt::DisplayObject* view : {static_cast<rt::DisplayObject*>(mTitleDefaultText.get()),
                                        static_cast<rt::DisplayObject*>(mTitleTextField.get()),
                                        static_cast<rt::DisplayObject*>(mGlowPanel.get())})
            if (view) j->removeTweens(view);
        // Matches the this pointer that later() passes as the key of its delayed calls.
        j->removeDelayedCalls(this);
    }
}

void WheelWindow::build() {
    Assets& assets = Assets::getInstance();
    mBackground = WindowParts::image(assets.getMegaBigWindowBackground(), "background");
    mBackground->setWidth(WIDTH);
    mBackground->setHeight(HEIGHT);

    // The wheel shows its right half, its centre on the window's left edge.
    mWheelHolder = std::make_shared<rt::Sprite>();
    mWheelHolder->setName("wheelHolder");
    mWheelHolder->setTouchable(false);
    mWheelHolder->setPosition(0, HEIGHT / 2);
    mWheelHolder->setScale(HOLDER_SCALE);
    // In the holder's own units, matching the rim's radius of 400: x from 0 to 400 keeps the right
    // half, y from -400 to 400 the full height. At a scale of 0.64 that is 256 by 512 units in the
    // window.
    mWheelHolder->setClipRect(rt::Rect{0, -400, 400, 800});
    auto rim = WindowParts::image(assets.getWheelBackground(), "rim");
    rim->setPosition(0, -rim->height() / 2);
    mWheelHolder->addChild(rim);
    auto mask = WindowParts::image(assets.getWheelMask(), "mask");
    mask->setScale(WHEEL_SCALE);
    mask->setPosition(0, -mask->height() / 2);
    mWheelHolder->addChild(mask);
    // The loop's clock is preferred, so the wheel's timing follows the loop. The cast gives both
    // branches one type and keeps this a reference to the clock, not a copy.
    const rt::Clock& clock = loop() ? loop()->clock() : static_cast<const rt::Clock&>(systemClock());
    mWheel = std::make_shared<WheelClip>(currentStopWheelIndex, clock);
    mWheel->setName("wheel");
    mWheel->setScale(WHEEL_SCALE);
    mWheelHolder->addChild(mWheel);
    // The pointer at the reading position, just beyond the labels; unclipped and unturned.
    mArrow1 = WindowParts::image(assets.getWheelArrow1(), "arrow1");
    mArrow2 = WindowParts::image(assets.getWheelArrow2(), "arrow2");
    for (const auto& arrow : {mArrow1, mArrow2}) {
        // The label radius brought into window units, less 15: 390 * 0.92 * 0.64 is about 229.6,
        // so x is about 214.6. The holder stands at x = 0, so no offset is added.
        arrow->setPosition(WheelClip::LABEL_RADIUS * WHEEL_SCALE * HOLDER_SCALE - 15, (HEIGHT - arrow->height()) / 2);
        arrow->setTouchable(false);
    }

    const bool russian = texts().getId() == "ru";
    // Only the id "ru" selects the Russian title; any other language gets the English image.
    mTitleDefaultText =
        WindowParts::image(russian ? assets.getWheelTitleImageRu() : assets.getWheelTitleImageEn(), "title");
    mTitleDefaultText->setPosition(PANEL_X + (PANEL_WIDTH - mTitleDefaultText->width()) / 2, 18);
    mTitleTextField = WindowParts::text("titleText", PANEL_WIDTH, 120, "", true, 34);

    mWinValueText = WindowParts::text("value", PANEL_WIDTH - 200, PANEL_HEIGHT, "0", true, 36);
    mWinPanel = panel("winPanel", texts().getWheelWinText(), mWinValueText, false);
    mWinValueTextTotal = WindowParts::text("value", PANEL_WIDTH - 200, PANEL_HEIGHT, "0", true, 36);
    mTotalPanel = panel("totalPanel", texts().getWheelTotalWinText(), mWinValueTextTotal, true);
    mGlowPanel = WindowParts::image(assets.getWheelFlowFrame(), "glow");
    mGlowPanel->setWidth(PANEL_WIDTH + 2 * GLOW_MARGIN);
    mGlowPanel->setHeight(PANEL_HEIGHT + 2 * GLOW_MARGIN);
    mGlowPanel->setTouchable(false);
    mGlowPanel->setVisible(false);

    // The label for a free spin; refreshDataFunction() replaces it according to the next spin's
    // kind.
    mStartButton = std::make_shared<BigOrangeButton>(texts().getWheelStartButtonLabel(false), PANEL_WIDTH);
    mStartButton->setName("start");
    mStartButton->setPosition(PANEL_X, START_Y);
    mPriceText = WindowParts::text("price", PANEL_WIDTH, 36, "", true, 28);
    mPriceText->setPosition(PANEL_X, START_Y + 106);
    mRoundCountText = WindowParts::text("tries", PANEL_WIDTH, 36, "", false, 26);
    mRoundCountText->setPosition(PANEL_X, START_Y + 144);

    mCrossButton = std::make_shared<CrossButton>();
    mCrossButton->setName("cross");
    mCrossButton->setPosition(WIDTH - mCrossButton->width() + 10, -10);
    layout(false);
}

// ---- layout and fades ----------------------------------------------------------------------

void WheelWindow::layout(bool dayLimit) {
    mDayLimitLayout = dayLimit;
    // With tries left the Win panel stands at 150, above the start button. At the day limit it
    // moves to 330 and the Total panel follows it, which frees the upper part for the longer limit
    // text.
    const double winY = dayLimit ? START_Y : TOP_PANEL_Y;
    mWinPanel->setPosition(PANEL_X, winY);
    mTotalPanel->setPosition(PANEL_X, winY + PANEL_HEIGHT + PANEL_GAP);
    mGlowPanel->setPosition(PANEL_X - GLOW_MARGIN, winY - GLOW_MARGIN);
    if (dayLimit) {
        // Centred both ways between the window's top and the Win panel.
        mTitleTextField->setSize(PANEL_WIDTH, winY - 30);
        mTitleTextField->setPosition(PANEL_X, 15);
        mTitleTextField->setVAlign(rt::VAlign::Center);
    } else {
        mTitleTextField->setSize(PANEL_WIDTH, 120);
        mTitleTextField->setPosition(PANEL_X, 18);
        mTitleTextField->setVAlign(rt::VAlign::Top);
    }
}

void WheelWindow::stopFades(rt::DisplayObject& view) {
    if (rt::Juggler* j = WindowParts::juggler()) j->removeTweens(&view);
}

// Moves alpha linearly from its present value to the given one, then calls done. Without a juggler
// it jumps to the end and calls done before returning, so callers must be ready for done to run at
// once.
void WheelWindow::fade(rt::DisplayObject& view, double to, double seconds, std::function<void()> done) {
    rt::Juggler* j = WindowParts::juggler();
    if (j == nullptr) {
        view.setAlpha(to);
        if (done) done();
        return;
    }
    rt::DisplayObject* target = &view;
    auto tween = j->tween(target, seconds, rt::Transitions::linear);
    tween->animate("alpha", {[target] { return target->alpha(); }, [target](double v) { target->setAlpha(v); }}, to);
    tween->setOwnerToken(mLife.token());
    if (done) {
        // Closing can begin while a fade is running; its follow-up step is then skipped.
        tween->onComplete([this, done = std::move(done)] {
            if (!mIsClosed) done();
        });
    }
}

void WheelWindow::setElementVisible(rt::DisplayObject& view, bool visible, bool animated) {
    // An earlier fade-out must go first, or its end would hide a view that has just been shown
    // again.
    stopFades(view);
    if (!animated || WindowParts::juggler() == nullptr) {
        view.setAlpha(visible ? 1 : 0);
        view.setVisible(visible);
        return;
    }
    // Visible in both directions, since a hidden view could not be seen fading out. The flag takes
    // its final value when the fade ends. A view already shown at alpha 1 fades from 1 to 1, so a
    // repeated refresh doesn't flicker.
    view.setVisible(true);
    rt::DisplayObject* target = &view;
    fade(view, visible ? 1 : 0, FADE_SECONDS, [target, visible] { target->setVisible(visible); });
}

// Runs step after ms milliseconds if the window is still live by then. Unlike fade(), it drops the
// step when there is no juggler.
void WheelWindow::later(double ms, std::function<void()> step) {
    rt::Juggler* j = WindowParts::juggler();
    if (j == nullptr) return;
    j->delayCall(
        [this, step = std::move(step)] {
            if (isLive()) step();
        },
        ms / 1000.0, this, mLife.token());
}

// Swings the Win panel's glow between full and zero alpha. Without a juggler it stays lit
// steadily. refreshDataFunction() stops and hides it.
void WheelWindow::pulseGlow() {
    stopFades(*mGlowPanel);
    mGlowPanel->setAlpha(1);
    mGlowPanel->setVisible(true);
    rt::Juggler* j = WindowParts::juggler();
    if (j == nullptr) return;
    rt::DisplayObject* glow = mGlowPanel.get();
    auto tween = j->tween(glow, GLOW_PULSE_SECONDS, rt::Transitions::linear);
    tween->animate("alpha", {[glow] { return glow->alpha(); }, [glow](double v) { glow->setAlpha(v); }}, 0);
    tween->setReverse(true);
    tween->setRepeatCount(0);
    tween->setOwnerToken(mLife.token());
}

void WheelWindow::setTotalVisible(bool visible) { setElementVisible(*mTotalPanel, visible, false); }

// Shows the total only when it exceeds the last win, as it would otherwise repeat the Win panel. A
// total of 500 after a win of 500 stays hidden; 700 after 500 is shown. A total below the last win
// counts as no difference.
void WheelWindow::showTotalByRule() {
    const int32_t total = mController->getTotalWin();
    mWinValueTextTotal->setText(std::to_string(total));
    setTotalVisible(std::max(total - mController->getLastWin(), 0) != 0);
}

// ---- refreshing ----------------------------------------------------------------------------

void WheelWindow::applyPrice() {
    if (mController->isFreeSpin()) {
        mPriceText->setText(texts().getWheelFreeText());
        return;
    }
    const std::string price = mController->getSpinPrice();
    // An empty text means that the price is not known yet; refreshDataFunction() and
    // onLateProducts() test for it before offering a paid spin.
    mPriceText->setText(price.empty() ? "" : WindowParts::replaceFirst(texts().getWheelPriceText(), "%p", price));
}

void WheelWindow::refreshDataFunction(bool animated) {
    // A refresh during a spin or an open purchase would bring back the start button and overwrite
    // the win, so it is dropped, not queued. Whoever ends the spin or purchase has to ask for a
    // new one.
    if (!isLive() || !(mWheel->getStateRotation() == StateRotation::DONE) || mStartBuyProcess) return;
    stopFades(*mGlowPanel);
    mGlowPanel->setVisible(false);
    const int32_t rest = mController->getRestTryCount();
    // No tries left: the start controls give way to the limit text, and the Win panel shows the
    // last win from the history.
    if (rest <= 0) {
        setElementVisible(*mTitleDefaultText, false, animated);
        setElementVisible(*mStartButton, false, animated);
        setElementVisible(*mRoundCountText, false, animated);
        layout(true);
        stopFades(*mTitleTextField);
        mTitleTextField->setText(texts().getWheelDayLimitText());
        mTitleTextField->setAlpha(1);
        mTitleTextField->setVisible(true);
        mWinValueText->setText(std::to_string(mController->getLastHistoryWin()));
        setElementVisible(*mPriceText, false, false);
    } else {
        setElementVisible(*mTitleTextField, false, animated);
        layout(false);
        setElementVisible(*mTitleDefaultText, true, animated);
        // The argument is true for a paid spin.
        mStartButton->setLabel(texts().getWheelStartButtonLabel(!mController->isFreeSpin()));
        setElementVisible(*mStartButton, true, animated);
        setElementVisible(*mPriceText, true, false);
        const bool first = mController->isFirstSpin();
        mWinValueText->setText(first ? "0" : std::to_string(mController->getLastWin()));
        applyPrice();
        // A paid spin without a known price can't be offered: the button hides until the product
        // data arrives. The reply may come after the window is gone, so the token is tested before
        // this is touched.
        if (!mController->isFreeSpin() && mPriceText->text().empty()) {
            setElementVisible(*mStartButton, false, false);
            std::weak_ptr<bool> life = mLife.token();
            mController->getItemsInfo([this, life](const std::optional<std::vector<StoreProduct>>&) {
                if (!life.expired()) onLateProducts();
            });
        }
        // Lets onTap() accept a start again; each accepted start clears it.
        mIsDataRefreshed = true;
        mRoundCountText->setText(texts().getWheelRestTryCountText(static_cast<uint32_t>(rest)));
        if (first) setElementVisible(*mRoundCountText, false, false);
        else setElementVisible(*mRoundCountText, true, animated);
    }
    showTotalByRule();
}

// Brings back the button and price that were held up for the product data, then hides the button
// again if the price is still unknown.
void WheelWindow::onLateProducts() {
    if (!isLive()) return;
    setElementVisible(*mStartButton, true, false);
    setElementVisible(*mPriceText, true, false);
    mWinValueText->setText(mController->isFirstSpin() ? "0" : std::to_string(mController->getLastWin()));
    applyPrice();
    if (!mController->isFreeSpin() && mPriceText->text().empty()) setElementVisible(*mStartButton, false, false);
}

void WheelWindow::stopWheelAndRefreshData(bool fromServer, bool endBuy) {
    if (!isLive()) return;
    // The purchase flag is cleared and the wheel stopped before the data is requested, because
    // refreshDataFunction() does nothing while a purchase is open or the wheel is out of DONE.
    if (endBuy) mStartBuyProcess = false;
    mWheel->stopWheel();
    mController->refresh();
    std::weak_ptr<bool> life = mLife.token();
    mController->getWheelData(
        [this, life](const WheelData&) {
            if (life.expired() || !isLive()) return;
            refreshDataFunction(false);
            mWheel->setValues(mController->getWheelValues(currentStopWheelIndex), true);
        },
        fromServer);
}

// ---- the spin ------------------------------------------------------------------------------

void WheelWindow::onTap(rt::DisplayObject* target) {
    if (target == nullptr || !isLive()) return;
    if (target == mCrossButton.get()) {
        Assets::getInstance().playClickSound();
        closeWindow();
        return;
    }
    if (target != mStartButton.get()) return;
    // Needs refreshed data, a resting wheel and at least one try. The first condition also blocks
    // a second tap while a purchase is open and the wheel still stands.
    if (!mIsDataRefreshed || !(mWheel->getStateRotation() == StateRotation::DONE) || mController->getRestTryCount() < 1)
        return;
    Assets::getInstance().playClickSound();
    stopFades(*mTitleDefaultText);
    stopFades(*mTitleTextField);
    // A free spin turns before the server has answered. A paid one only marks the purchase as
    // open; the wheel starts in startAfterBuyProcess().
    if (mController->isFreeSpin()) {
        startSpin();
        setElementVisible(*mStartButton, false, false);
    } else {
        mStartBuyProcess = true;
        setElementVisible(*mTitleDefaultText, true, false);
        setElementVisible(*mTitleTextField, false, false);
    }
    // Both flags are reset before the request, so that a callback running straight away can set
    // them without being overwritten here.
    mIsDataRefreshed = false;
    mIsRefreshWheelData = false;
    std::weak_ptr<bool> life = mLife.token();
    mController->getWheelResult(
        [this, life](int32_t serverIndex) {
            if (!life.expired()) onResult(serverIndex);
        },
        [this, life](const WheelData&) {
            if (!life.expired()) onFreshRecord();
        });
}

void WheelWindow::startSpin() {
    // After a stop with one try left the labels kept the spin's values, ordered for the stop
    // before: ordered now for the current rest sector, so the next stop shows the value won.
    mWheel->setValues(mController->getWheelValues(currentStopWheelIndex), true);
    mWheel->startRotate();
    mWinValueText->setText("0");
    // While the Win panel reads 0 any total is worth showing, so the rule is looser than in
    // showTotalByRule(): a total of 500 after a win of 500 is hidden at rest but appears during
    // the spin.
    const int32_t total = mController->getTotalWin();
    mWinValueTextTotal->setText(std::to_string(total));
    setTotalVisible(total != 0);
    setElementVisible(*mStartButton, false, false);
    setElementVisible(*mPriceText, false, false);
    setElementVisible(*mTitleTextField, false, false);
    setElementVisible(*mTitleDefaultText, true, false);
}

void WheelWindow::startAfterBuyProcess() {
    // Cleared even when the window is no longer live, and before the spin, as the purchase is over
    // either way.
    mStartBuyProcess = false;
    if (!isLive()) return;
    mController->startAfterBuyProcess();
    startSpin();
}

void WheelWindow::onResult(int32_t serverIndex) {
    if (!isLive()) return;
    // The labels are ordered for the current rest sector, so the server's index is converted
    // relative to it. A negative result has no sector to stop at and takes the error path.
    const int32_t sector =
        WheelController::convertServerIndexToCurrentIndex(serverIndex, currentStopWheelIndex, WheelClip::SECTOR_COUNT);
    if (sector < 0) {
        onWheelError();
        return;
    }
    mWheel->setStopIndex(sector);
}

void WheelWindow::onFreshRecord() {
    // If the wheel is still turning, only the flag is left for onStopWheel() to find, and the new
    // values wait until the stop. If it has already stopped, the texts and labels are updated
    // right here.
    mIsRefreshWheelData = true;
    if (!isLive() || !(mWheel->getStateRotation() == StateRotation::DONE)) return;
    refreshDataFunction(false);
    mWheel->setValues(mController->getWheelValues(currentStopWheelIndex), false);
}

// Shared by an unusable result and the wheel's own time-out. It stops the wheel, ends any open
// purchase and asks for server data before telling the player.
void WheelWindow::onWheelError() {
    if (!isLive()) return;
    stopWheelAndRefreshData(true, true);
    mMainPanel.showInfoWindow(InfoWindowType::WHEEL_ERROR);
}

void WheelWindow::onStopWheel(int32_t sector) {
    if (!isLive()) return;
    if (sector < 0) {
        onWheelError();
        return;
    }
    // Stored before anything else, because the label order and the next conversion both depend on
    // the sector now at the pointer.
    currentStopWheelIndex = sector;
    pulseGlow();
    mWinValueText->setText(std::to_string(mController->getLastWin()));
    Assets::getInstance().playWheelWinSound();
    // Without the fresh record the win simply stays on show; onFreshRecord() then does the update
    // when it arrives.
    if (mIsRefreshWheelData) prizesAnimation();
}

// Changes the labels to the next spin's values in steps: the title image fades out, the labels
// change, the refresh text fades in and out, and the title returns. The closing refresh brings
// back the start controls and allows the next tap.
void WheelWindow::prizesAnimation() {
    stopFades(*mTitleDefaultText);
    stopFades(*mTitleTextField);
    if (mController->getRestTryCount() <= 1) {
        // The labels keep their values: the value won stays at the pointer.
        refreshDataFunction(false);
        return;
    }
    mTitleTextField->setAlpha(0);
    layout(false);
    mTitleTextField->setText(texts().getWheelRefreshText());
    mTitleTextField->setVisible(false);
    mTitleDefaultText->setAlpha(1);
    mTitleDefaultText->setVisible(true);
    fade(*mTitleDefaultText, 0, TITLE_FADE_SECONDS,
         [this] { mWheel->setValues(mController->getWheelValues(currentStopWheelIndex), false); });
    // Counted from the start of the title's fade, not from its end. The later steps are nested,
    // each set off by the one before, and they stop once the window closes.
    later(STEP_DELAY_MS, [this] {
        stopFades(*mGlowPanel);
        mTitleTextField->setVisible(true);
        fade(*mTitleTextField, 1, TITLE_FADE_SECONDS, [this] {
            // The total waits until the refresh text is fully in, so it doesn't change together
            // with the win.
            showTotalByRule();
            fade(*mTitleTextField, 0, TITLE_FADE_SECONDS);
            mTitleDefaultText->setAlpha(0);
            later(STEP_DELAY_MS, [this] {
                fade(*mTitleDefaultText, 1, TITLE_FADE_SECONDS);
                refreshDataFunction(true);
            });
        });
    });
}

void WheelWindow::closeWindow() {
    // Set before the base class begins closing, so that a fade ending meanwhile no longer runs its
    // next step.
    mIsClosed = true;
    AbstractWindow::closeWindow();
}

}  // namespace app
