/*
 * Turns a slot download's progress reports into a growing bar and a percentage, ending either
 * complete or failed. The constructor builds the waiting look, onLoad() moves it on, and both
 * endings unlock the buttons through enablePlay(). The two flags set in onLoad() decide what
 * close() tells the controller, and both branches of onTap() end in close().
 */
#include "app/view/windows/LoadSlotWindow.h"

#include <cmath>

#include "app/Assets.h"
#include "app/controller/IDataChangedView.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/elements/buttons/GreenButton.h"
#include "app/view/windows/WindowParts.h"
#include "runtime/display/ColorMatrixFilter.h"
#include "runtime/display/Quad.h"

namespace app {

std::shared_ptr<rt::ColorMatrixFilter> LoadSlotWindow::ADJUST_FILTER() {
    auto f = std::make_shared<rt::ColorMatrixFilter>();
    f->adjustBrightness(-0.3).adjustContrast(0).adjustSaturation(-1).adjustHue(0);
    return f;
}

LoadSlotWindow::LoadSlotWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer, CloseFunction closeFunction,
                               rt::EventLoop* loop, int32_t zantrovaSlotId, IDataChangedView& changeApi)
    : AbstractWindow(std::move(windowsLayer), std::move(closeFunction), loop),
      mZantrovaSlotId(zantrovaSlotId),
      mChangeApi(changeApi) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    mBackground = WindowParts::image(assets.getWindowBigBgV2(), "background");
    mBackground->setY(20);
    const double w = mBackground->width(), h = mBackground->height() + 40;
    mCloseButton = std::make_shared<CrossButton>();
    mCloseButton->setName("cross");
    mCloseButton->setPosition(w - mCloseButton->width(), 10);
    // Hidden until enablePlay(), so a running download offers no cross to leave by.
    mCloseButton->setVisible(false);
    mTitle = WindowParts::text("title", w - 120, 70, texts.getLoadingSlotProcessText(), true, 45);
    mTitle->setPosition(60, 45);
    auto banner = WindowParts::image(assets.getSlotTexture(zantrovaSlotId), "banner");
    mBannerWidth = std::max(1.0, banner->width());
    const double bannerX = (w - banner->width()) / 2, bannerY = 125;
    banner->setPosition(bannerX, bannerY);
    // The plate shows 4 on each side, 4 above the banner, 4 between banner and bar and 4 below the
    // 50 high bar; the last three make the 12.
    auto frame = std::make_shared<rt::Quad>(banner->width() + 8, banner->height() + 50 + 12, 0x000000);
    frame->setName("frame");
    frame->setPosition(bannerX - 4, bannerY - 4);
    mProgress = std::make_shared<rt::Quad>(1, 50, 0x2EA043);
    mProgress->setName("progress");
    mProgress->setPosition(bannerX, bannerY + banner->height() + 4);
    mPercent = WindowParts::text("percent", banner->width(), 50, "0%", true, 36);
    mPercent->setPosition(bannerX, mProgress->y());
    mPlayButton = std::make_shared<GreenButton>(texts.getLoadingSlotPlayText());
    mPlayButton->setName("play");
    mPlayButton->setPosition((w - mPlayButton->width()) / 2, frame->y() + frame->height() + 15);
    mPlayButton->setIsEnabled(false);
    mPlayButton->setFilter(ADJUST_FILTER());
    // Presses of every window bubble up to the layer; only this window's two count.
    listenTaps([this](rt::DisplayObject* target) { onTap(target); }, mMainSprite.get());
    // The tap handler holds a bare this, so listening ends once the background is removed.
    onRemoved(*mBackground, [this] { stopListening(); });
    createWindows({mBackground, mCloseButton, mTitle, frame, banner, mProgress, mPercent, mPlayButton},
                  rt::Rect{0, 0, w, h});
}

void LoadSlotWindow::enablePlay() {
    mPlayButton->setIsEnabled(true);
    mPlayButton->setFilter(nullptr);
    mCloseButton->setVisible(true);
}

void LoadSlotWindow::onLoad(double loaded, double total) {
    // Whatever is not progress counts as a failure: 0 of 0, a NaN, or any report after completion,
    // even a repeated 500 of 500.
    const bool progress = !std::isnan(loaded) && !std::isnan(total) && total > 0 && !mIsErrorLoad && !mIsCompleteLoad;
    if (progress) {
        // A host that counts past the total still shows at most 100 %.
        const double ratio = std::clamp(loaded / total, 0.0, 1.0);
        // With a 400 wide banner, 1 of 4 loaded gives a bar of 100; with nothing loaded it keeps a
        // width of 1.
        mProgress->setSize(std::max(1.0, mBannerWidth * ratio), mProgress->quadHeight());
        const bool complete = loaded >= total;
        // "100%" only for a complete download: a last byte still missing reads 99.
        const int percent = static_cast<int>(std::floor(ratio * 100 + 0.5));
        // Of 1000, 333 reads 33%, while 996 rounds to 100 and is held at 99%.
        mPercent->setText(std::to_string(complete ? 100 : std::min(percent, 99)) + "%");
        if (complete) {
            mIsCompleteLoad = true;
            // Nothing to wait for any more: the title's loading prompt goes, Play stays.
            mTitle->setVisible(false);
            enablePlay();
        }
        return;
    }
    const ILanguageTexts& texts = WindowParts::texts();
    // mIsCompleteLoad keeps its value here, which is why close() tests both flags. Completion may
    // have hidden the title, so it is shown again below.
    mIsErrorLoad = true;
    mTitle->setText(texts.getLoadingSlotErrorText());
    mTitle->setVisible(true);
    mPlayButton->setLabel(texts.getLoadingSlotRepeatText());
    enablePlay();
}

void LoadSlotWindow::onTap(rt::DisplayObject* target) {
    if (!target) return;
    if (target == mPlayButton.get()) {
        // Play and Repeat are one button making the same request, sent before close() reports the
        // download state.
        mChangeApi.goToSlot(mZantrovaSlotId);
        close();
    } else if (target == mCloseButton.get()) {
        close();
    }
}

void LoadSlotWindow::close() {
    Assets::getInstance().playClickSound();
    // Stored only when complete and no failure came after.
    mChangeApi.onSlotDownloadStateChange(mZantrovaSlotId, mIsCompleteLoad && !mIsErrorLoad);
    // Comes last, after the slot id and both flags have been read.
    closeWindow();
}

}  // namespace app
