/*
 * Lays out a dialog of three network buttons above a privacy note, and turns a tap into a login, a
 * page opening or a close. The constructor fixes the layout once, from the background's size and
 * from whether the window serves the bonus; onTap asks that same question again for the
 * controller. Taps arrive through listenTaps until the background is removed, and count only while
 * the window is created.
 */
#include "app/view/windows/SocialChoiceWindow.h"

#include <algorithm>

#include "app/Assets.h"
#include "app/GoogleAnalytics.h"
#include "app/controller/GameController.h"
#include "app/controller/SocialNetwork.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/HtmlParagraph.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/windows/WindowParts.h"
#include "app/view/windows/kinds/SocialChoiceWindowType.h"
#include "runtime/kit/ImageButton.h"

namespace app {

namespace {
constexpr double kNoteSize = 20;
constexpr uint32_t kNoteColour = 0xF2ECFF;
}  // namespace

SocialChoiceWindow::SocialChoiceWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close,
                                       rt::EventLoop* loop, const SocialChoiceWindowType& type,
                                       GameController& controller, const std::string& mainSiteUrl,
                                       std::string defaultSiteUrl, OpenUrl openUrl)
    : AbstractWindow(std::move(layer), std::move(close), loop),
      mTypeWindow(type),
      mGameController(controller),
      mSiteUrl(mainSiteUrl),
      mDefaultSiteUrl(std::move(defaultSiteUrl)),
      mOpenUrl(std::move(openUrl)) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    // The kind is recognised by its address, so the caller must pass the shared
    // BONUS_AUTHORIZATION object itself; a copy would get the ordinary three-button layout.
    const bool bonus = &type == &SocialChoiceWindowType::BONUS_AUTHORIZATION;
    mBackground = WindowParts::image(assets.getWindowMediumBg(), "background");
    const double w = mBackground->width(), h = mBackground->height();
    mCrossButton = std::make_shared<CrossButton>();
    mCrossButton->setName("cross");
    mCrossButton->setPosition(w - mCrossButton->width() + 5, -5);
    mTitle = WindowParts::text("title", w - 40, 60, texts.getSocialChoiceTitle(), true, 40);
    mTitle->setPosition(20, 30);
    mPrompt =
        WindowParts::text("prompt", w - 60, 50,
                          bonus ? texts.getSocialChoiceAuthorizationText() : texts.getSocialChoiceText(), false, 30);
    mPrompt->setPosition(30, 95);

    auto button = [](rt::TexturePtr up, rt::TexturePtr down, const char* name) {
        auto b = std::make_shared<rt::ImageButton>(std::move(up), "", std::move(down));
        b->setName(name);
        return b;
    };
    mOkButton = button(assets.getOkChoiceOKButtonUpTexture(), assets.getOkChoiceOKButtonDownTexture(), "ok");
    mFbButton = button(assets.getOkChoiceFbButtonUpTexture(), assets.getOkChoiceFbButtonDownTexture(), "fb");
    mVkButton = button(assets.getOkChoiceVkButtonUpTexture(), assets.getOkChoiceVkButtonDownTexture(), "vk");
    // The row fits inside the window's frame: the buttons shrink when three do not fit.
    const double gap = 24, margin = 44;
    const double room = w - 2 * margin - 2 * gap;
    // With w = 700 the room is 700 - 88 - 48 = 564; three buttons of 200 need 600, so the scale is
    // 0.94. Only the OK button is measured, so the three pictures are taken to be equally wide.
    const double scale = std::min(1.0, room / (3 * mOkButton->width()));
    for (const auto& b : {mOkButton, mFbButton, mVkButton}) {
        b->setScaleX(scale);
        b->setScaleY(scale);
    }
    // Read after scaling, so that step and left follow the shrunk width: 188 in the example, which
    // starts the row at 44.
    const double bw = mOkButton->width();
    const double step = bw + gap;
    const double left = (w - (3 * bw + 2 * gap)) / 2;
    const double rowY = 160;
    mOkButton->setPosition(left, rowY);
    mFbButton->setPosition(left + step, rowY);
    mVkButton->setPosition(left + 2 * step, rowY);
    if (bonus) {
        // The pair stands centred where the three stood.
        mVkButton->setVisible(false);
        // Losing one button frees one step of width, half for each side: with a step of 212, OK
        // moves from 44 to 150 and Facebook ends at 550, leaving 150 on the right.
        mOkButton->setX(mOkButton->x() + step / 2);
        mFbButton->setX(mFbButton->x() + step / 2);
    }

    mTextInfo = std::make_shared<HtmlParagraph>(texts.getSocialChoiceInfo(), assets.getVectorFontSegoeBoldName(),
                                                kNoteSize, kNoteColour, w);
    mTextInfo->setName("privacyNote");
    // The note ends 40 above the bottom edge, unless a long text would climb into the buttons;
    // then it starts 15 below them.
    const double noteY = std::max(rowY + mOkButton->height() + 15, h - mTextInfo->height() - 40);
    mTextInfo->setPosition(0, noteY);
    // A transparent strip over the full width takes the taps for the note. Its height is at least
    // 1, because a note pushed down to h or beyond would otherwise give a zero or negative size.
    mTextInfoButton = std::make_shared<rt::ImageButton>(
        rt::Texture::fromColor(static_cast<int>(w), std::max(1, static_cast<int>(h - noteY)), 0x00000000));
    mTextInfoButton->setName("privacy");
    mTextInfoButton->setPosition(0, noteY);

    listenTaps([this](rt::DisplayObject* target) { onTap(target); });
    onRemoved(*mBackground, [this] { stopListening(); });
    createWindows(
        {mBackground, mCrossButton, mTitle, mPrompt, mOkButton, mFbButton, mVkButton, mTextInfo, mTextInfoButton},
        rt::Rect{0, 0, w, h});
}

std::string SocialChoiceWindow::privacyUrl() const {
    // No slash is put after the site address, so it must bring its own; the same holds for the
    // default address before the text set's id.
    if (!mSiteUrl.empty()) return mSiteUrl + "privacy";
    return mDefaultSiteUrl + WindowParts::texts().getId() + "/" + "privacy";
}

void SocialChoiceWindow::onTap(rt::DisplayObject* target) {
    if (!target || !isCreated()) return;
    const SocialNetwork* network = nullptr;
    if (target == mOkButton.get()) network = &SocialNetwork::OK;
    else if (target == mFbButton.get()) network = &SocialNetwork::FB;
    else if (target == mVkButton.get()) network = &SocialNetwork::VK;
    if (target == mCrossButton.get()) {
        Assets::getInstance().playClickSound();
        closeWindow();
        return;
    }
    if (target == mTextInfoButton.get()) {
        Assets::getInstance().playClickSound();
        // Without an opener the tap only clicks; the opener's answer is not used, and the window
        // stays open.
        if (mOpenUrl) mOpenUrl(privacyUrl());
        return;
    }
    if (!network) return;
    Assets::getInstance().playClickSound();
    // The login first, then the event, then the window closes.
    mGameController.socialLogin(network, &mTypeWindow == &SocialChoiceWindowType::BONUS_AUTHORIZATION);
    GoogleAnalytics::sendEvent("click", std::string(GoogleAnalytics::LOGIN_SOCIAL) + network->getId());
    closeWindow();
}

}  // namespace app
