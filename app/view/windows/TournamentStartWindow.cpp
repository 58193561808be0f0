/*
 * Builds a window for one slot id and reacts to two buttons on it. The constructor places the
 * parts from the top down, measuring each from the one above it, and then registers the tap
 * listener and passes the parts to createWindows. Taps arrive in onTap, which either closes the
 * window or first asks the data view to go to the slot.
 */
#include "app/view/windows/TournamentStartWindow.h"

#include <algorithm>

#include "app/Assets.h"
#include "app/controller/IDataChangedView.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/windows/TournamentWindowParts.h"
#include "app/view/windows/WindowParts.h"

namespace app {

namespace {
using Parts = TournamentWindowParts;
constexpr double kPictureHeight = 286;
constexpr double kStartButtonWidth = 380;
constexpr double kStartButtonHeight = 76;
}  // namespace

TournamentStartWindow::TournamentStartWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close,
                                             rt::EventLoop* loop, int32_t slotId, IDataChangedView& view)
    : AbstractWindow(std::move(layer), std::move(close), loop), mSlotId(slotId), mDataChangeView(view) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    auto background = WindowParts::image(assets.getMegaBigWindowBackground(), "background");
    const double w = background->width(), h = background->height();
    mCrossButton = TournamentWindowParts::cross(w);

    auto title =
        Parts::glowText("title", texts.getTournamentStartWindowTitle(), 40, Parts::WHITE, Parts::DARK_BLUE_GLOW);
    // Centres the title in the band of 78: a title 50 high gets y 14, and one higher than the band
    // starts at 0, not above the window.
    title->setY(std::max(0.0, (Parts::TITLE_BAND - title->height()) / 2));
    WindowParts::centreX(*title, w);

    // The start picture, fitted under the title band; the banner stands in its body, below
    // the picture's own band.
    auto picture = WindowParts::image(assets.getTournamentStartWindowBgTexture(), "picture");
    // Only shrinks: a picture 572 high gets scale 0.5. It must come before the positions, which
    // use the scaled size.
    if (picture->height() > kPictureHeight) picture->setScale(kPictureHeight / picture->height());
    picture->setY(Parts::TITLE_BAND + 10);
    WindowParts::centreX(*picture, w);
    std::shared_ptr<rt::Sprite> banner = Parts::framedBanner("slot", slotId, 1.15);
    if (banner) {
        // With a picture 286 high at y 88 the band is 34.32, so a banner 150 high gets y 173.16.
        const double pictureBand = picture->height() * 0.12;
        WindowParts::centreX(*banner, w);
        banner->setY(picture->y() + pictureBand + (picture->height() - pictureBand - banner->height()) / 2);
    }

    auto text = Parts::glowText("text", texts.getTournamentStartWindowText(), 30, Parts::WHITE, Parts::DARK_BLUE_GLOW);
    text->setY(picture->y() + picture->height() + 4);
    WindowParts::centreX(*text, w);

    mTournamentButton = Parts::sliceButton("tournament", assets.getCompleteTournamentWindowGreenButton(),
                                           texts.getTournamentStartWindowButtonLabel(), kStartButtonWidth,
                                           kStartButtonHeight, 32, Parts::DARK_GREEN_GLOW);
    // The button follows the text but keeps 14 free below it; with h at 600 its y is at most 510.
    mTournamentButton->setPosition((w - kStartButtonWidth) / 2,
                                   std::min(h - kStartButtonHeight - 14, text->y() + text->height()));

    listenTaps([this](rt::DisplayObject* target) { onTap(target); });
    onRemoved(*background, [this] { stopListening(); });
    createWindows({background, mCrossButton, title, picture, banner, text, mTournamentButton}, rt::Rect{0, 0, w, h});
}

void TournamentStartWindow::onTap(rt::DisplayObject* target) {
    if (!target || !isCreated()) return;
    if (target == mCrossButton.get()) {
        Assets::getInstance().playClickSound();
        closeWindow();
    } else if (target == mTournamentButton.get()) {
        Assets::getInstance().playClickSound();
        // The view refuses an id that is no slot, and the slot that runs already.
        mDataChangeView.goToSlot(mSlotId);
        // Comes last, after the slot id and the view have been used.
        closeWindow();
    }
}

}  // namespace app
