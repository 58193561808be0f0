/*
 * Shows a finished tournament's result beside a cup picture, in one of two layouts chosen by the
 * rank. The constructor makes the tournaments button first, because winnerLines or otherPlaceLines
 * places it under its own content; the constructor then adds it to the parts and keeps it inside
 * the background. The result is copied into the window, while the lobby view is held by reference
 * and must outlive it. onTap serves both layouts.
 */
#include "app/view/windows/TournamentFinishWindow.h"

#include <algorithm>
#include <string>

#include "app/Assets.h"
#include "app/controller/IDataChangedView.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/windows/TournamentWindowParts.h"
#include "app/view/windows/WindowParts.h"

namespace app {

namespace {
using Parts = TournamentWindowParts;
// The cup's longer side after scaling; its width, and so the room left for the lines, follows from
// the picture's shape.
constexpr double kCupSide = 200;
constexpr double kCupLeft = 46;
constexpr double kFinishTop = 118;
constexpr double kMedalSide = 100;
constexpr double kFinishButtonWidth = 470;
constexpr double kFinishButtonHeight = 76;
constexpr double kLineSize = 38;

// Places the parts of one line side by side, centred across width from left, each centred on
// the line's middle.
void row(const std::vector<rt::DisplayObject*>& parts, double left, double width, double top, double gap) {
    double total = 0, height = 0;
    for (const auto* p : parts) {
        total += p->width();
        height = std::max(height, p->height());
    }
    total += gap * static_cast<double>(parts.size() - 1);
    // Parts of 100, 100 and 100 with a gap of 8 total 316; in a width of 500 from left 250 they
    // start at 250 + 92 = 342, then 450 and 558. Sizes are read here, so any scaling must be done
    // before the call.
    double x = left + (width - total) / 2;
    for (auto* p : parts) {
        p->setPosition(x, top + (height - p->height()) / 2);
        x += p->width() + gap;
    }
}
}  // namespace

TournamentFinishWindow::TournamentFinishWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close,
                                               rt::EventLoop* loop, IDataChangedView& view,
                                               const FinishTournamentWindowData& data)
    : AbstractWindow(std::move(layer), std::move(close), loop), mDataChangeView(view), mData(data) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    auto background = WindowParts::image(assets.getMegaBigWindowBackground(), "background");
    const double w = background->width(), h = background->height();
    mCrossButton = TournamentWindowParts::cross(w);

    auto title = Parts::pageTitle("title", texts.getTournamentFinishWindowTitle(), 44);
    // Centres the title in the band; one taller than the band rises above the window's top, but by
    // no more than 8.
    title->setY(std::max(-8.0, (Parts::TITLE_BAND - title->height()) / 2));
    WindowParts::centreX(*title, w);

    const bool winner = isWinnerLayout();
    auto cup = WindowParts::image(
        winner ? assets.getTournamentHelpCapTexture() : assets.getCompleteTournamentWindowCupNotWinTexture(), "cup");
    // A 400 by 500 picture gets the scale 0.4 and becomes 160 by 200. The check keeps an empty
    // picture from causing a division by zero.
    if (cup->height() > 0) cup->setScale(kCupSide / std::max(cup->width(), cup->height()));
    cup->setPosition(kCupLeft, kFinishTop);

    mTournamentsButton = Parts::sliceButton("tournaments", assets.getCompleteTournamentWindowGreenButton(),
                                            texts.getTournamentFinishWindowTournamentButtonLabel(), kFinishButtonWidth,
                                            kFinishButtonHeight, 28, Parts::DARK_GREEN_GLOW);
    // Every line stands centred in the room right of the cup.
    const double left = cup->x() + cup->width() + 10, width = w - 30 - left;
    std::vector<rt::DisplayObjectPtr> parts{background, mCrossButton, title, cup};
    const auto lines = winner ? winnerLines(left, width, kFinishTop) : otherPlaceLines(left, width, kFinishTop);
    parts.insert(parts.end(), lines.begin(), lines.end());
    parts.push_back(mTournamentsButton);
    // The line builders place the button without knowing the background's height, so a long text
    // could push it too low. Here its bottom is held at least 12 above the edge: with h = 560 it
    // starts no lower than 472.
    if (mTournamentsButton->y() + kFinishButtonHeight > h - 12) mTournamentsButton->setY(h - 12 - kFinishButtonHeight);

    listenTaps([this](rt::DisplayObject* target) { onTap(target); });
    onRemoved(*background, [this] { stopListening(); });
    createWindows(parts, rt::Rect{0, 0, w, h});
}

std::vector<rt::DisplayObjectPtr> TournamentFinishWindow::winnerLines(double left, double width, double top) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    auto start = Parts::glowText("winStart", texts.getTournamentFinishWindowWinTextStart(), kLineSize, Parts::WHITE,
                                 Parts::BLUE_GLOW);
    auto medal =
        WindowParts::image(assets.getTournamentPanelPlaceTexture(static_cast<int32_t>(mData.getRank())), "place");
    // Scaled by height alone, so the medal keeps its proportions. A picture only 1 high is left as
    // it is instead of being blown up a hundredfold.
    if (medal->height() > 1) medal->setScale(kMedalSide / medal->height());
    auto finish = Parts::glowText("winFinish", texts.getTournamentFinishWindowWinTextFinish(), kLineSize, Parts::WHITE,
                                  Parts::BLUE_GLOW);
    row({start.get(), medal.get(), finish.get()}, left, width, top, 8);

    // Counts from the medal's intended height, not its measured one, so the prize row starts at
    // 118 + 100 + 22 = 240 even when the medal was not scaled.
    const double prizeTop = top + kMedalSide + 22;
    auto label = Parts::glowText("prizeLabel", texts.getTournamentFinishWindowWinLabel(), kLineSize, Parts::WHITE,
                                 Parts::BLUE_GLOW);
    // The whole number, never shortened.
    auto prize = Parts::glowText("prize", std::to_string(mData.getCoins()), kLineSize + 6, 0xFFE066, 0x7A3E00);
    auto coins = WindowParts::image(assets.getCoinsTexture(), "coins");
    row({label.get(), prize.get(), coins.get()}, left, width, prizeTop, 10);

    // The row centres its parts, so the lowest top and the greatest height can belong to different
    // parts; their sum is never above the row's real bottom. Heights 50, 60 and 80 from 240 give
    // tops 255, 250 and 240, so the button goes to 255 + 80 + 34 = 369, though the row ends at
    // 320.
    mTournamentsButton->setPosition(left + (width - kFinishButtonWidth) / 2,
                                    std::max({label->y(), prize->y(), coins->y()}) +
                                        std::max({label->height(), prize->height(), coins->height()}) + 34);
    return {start, medal, finish, label, prize, coins};
}

// Stacks the lines downwards, with y as the top of the next one; without a rank the motivation
// text moves up to the first place. The tournaments button is placed here but not returned, since
// the constructor adds it for both layouts.
std::vector<rt::DisplayObjectPtr> TournamentFinishWindow::otherPlaceLines(double left, double width, double top) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    std::vector<rt::DisplayObjectPtr> out;
    double y = top;
    // A record without a place has nothing to tell there.
    if (mData.getRank() > 0) {
        auto place =
            Parts::glowText("placeText",
                            texts.getTournamentFinishWindowWinTextStart() + " " + std::to_string(mData.getRank()) +
                                " " + texts.getTournamentFinishWindowWinTextFinish(),
                            kLineSize, Parts::WHITE, Parts::BLUE_GLOW);
        Parts::centreX(*place, left, width);
        place->setY(y);
        y += place->height() + 6;
        out.push_back(place);
    }
    // Wider than the room right of the cup in one line: wrapped there, centred.
    auto motivation = Parts::wrappedText("motivation", texts.getTournamentFinishWindowMotivationText(), width, 28,
                                         Parts::WHITE, Parts::BLUE_GLOW, "center");
    Parts::centreX(*motivation, left, width);
    motivation->setY(y);
    y += motivation->height() + 16;
    out.push_back(motivation);
    // Made in this layout only, so mBackButton stays null for a winner.
    mBackButton = Parts::sliceButton("back", assets.getCompleteTournamentWindowBlueButton(),
                                     texts.getTournamentFinishWindowCloseText(), kFinishButtonWidth,
                                     kFinishButtonHeight, 30, Parts::DARK_BLUE_GLOW);
    mBackButton->setPosition(left + (width - kFinishButtonWidth) / 2, y);
    out.push_back(mBackButton);
    // Starts 76 + 12 = 88 below the back button's top, at the same x because both are equally
    // wide.
    mTournamentsButton->setPosition(mBackButton->x(), y + kFinishButtonHeight + 12);
    return out;
}

void TournamentFinishWindow::onTap(rt::DisplayObject* target) {
    if (!target || !isCreated()) return;
    if (target == mCrossButton.get() || (mBackButton && target == mBackButton.get())) {
        Assets::getInstance().playClickSound();
        closeWindow();
    } else if (target == mTournamentsButton.get()) {
        Assets::getInstance().playClickSound();
        // The lobby is sent to its page before the window closes; the cross and the back button
        // close without moving it.
        mDataChangeView.goToFirstTournamentMenuPage();
        closeWindow();
    }
}

}  // namespace app
