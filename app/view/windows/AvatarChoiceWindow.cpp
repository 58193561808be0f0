/*
 * Lets the player browse the custom avatars the game controller offers, previews the selected one
 * in the large picture and sends its address, or an empty one for a reset, to the data view. The
 * constructor lays out the fixed parts and ends in setAvatarUrls(), which refresh() repeats later.
 * That method rebuilds the row only when the list's fingerprint has changed, then selects the
 * avatar in use. mCurrentSelectId links the row, the arrows and the select button; -1 means
 * nothing is selected. Small avatars are hidden and reused, not removed, so index checks go by
 * shownCount() as well as by the vector's size.
 */
#include "app/view/windows/AvatarChoiceWindow.h"

#include <algorithm>
#include <numbers>
#include <utility>

#include "app/Assets.h"
#include "app/controller/GameController.h"
#include "app/controller/IDataChangedView.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/SimpleStaticTextField.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/elements/buttons/DarkBlueButton.h"
#include "app/view/elements/buttons/GreenButton.h"
#include "app/view/windows/WindowParts.h"
#include "runtime/crypto/Digest.h"
#include "runtime/display/DropShadowFilter.h"
#include "runtime/display/Quad.h"
#include "runtime/value/Value.h"

namespace app {

namespace {

// Below the background's title band.
constexpr double kTitleBandTop = 9;
constexpr double kTitleBandHeight = 76;
constexpr double kRowY = 100;
// The row keeps clear of the background's frame.
constexpr double kRowMargin = 22;
constexpr double kBigGap = 12;
constexpr double kArrowGap = 36;
constexpr double kButtonsGap = 40;
constexpr double kButtonsBottomMargin = 22;
// How far inside its frame a picture sits.
constexpr double kSmallInset = 9;
constexpr double kBigInset = 16;

// Without a texture the size is a square of the fallback, so the layout sums still have something
// to work with.
rt::Rect sizeOf(const rt::TexturePtr& texture, double fallback) {
    return texture ? rt::Rect{0, 0, texture->width(), texture->height()} : rt::Rect{0, 0, fallback, fallback};
}

// The MD5 of the list's JSON text (an array of strings).
std::string fingerprint(const std::vector<std::string>& urls) {
    // The JSON form keeps the borders between addresses: "ab", "c" and "a", "bc" would join to the
    // same text but give different arrays. The order counts too, so a reordered list is a changed
    // one.
    rt::Value::List items;
    items.reserve(urls.size());
    for (const std::string& u : urls) items.emplace_back(u);
    return rt::Digest::md5Hex(rt::Value::makeList(std::move(items)).toJsonText().value_or(""));
}

// An arrow of the choice's pictures; the right one is the left one mirrored.
std::shared_ptr<DispatchButton> arrow(const std::string& name, bool mirrored) {
    Assets& assets = Assets::getInstance();
    auto skin = [mirrored](const rt::TexturePtr& texture) -> rt::DisplayObjectPtr {
        auto picture = WindowParts::image(texture, "picture");
        if (!mirrored) return picture;
        auto holder = std::make_shared<rt::Sprite>();
        // A scale of -1 flips the picture to the left of its origin, and moving it right by its
        // width brings it back: a picture 60 wide covers 0 to 60 again. The holder keeps this
        // offset out of the skin's own position.
        picture->setScaleX(-1);
        picture->setX(picture->width());
        holder->addChild(picture);
        return holder;
    };
    auto button = std::make_shared<DispatchButton>();
    button->setName(name);
    button->setUpSkin(skin(assets.getChoseAvatarButtonUpTexture()));
    button->setDownSkin(skin(assets.getChoseAvatarButtonDownTexture()));
    return button;
}

}  // namespace

// ---- the pictures

AvatarChoiceWindow::ChoiceAvatarLoader::ChoiceAvatarLoader(double width, double height) : AvatarLoader(nullptr) {
    // The box is set here for the time before the first picture, and again after each load.
    setSize(width, height);
    // A picture of another size keeps the box.
    addEventListener(AvatarLoader::COMPLETE, [this, width, height](rt::Event&) { setSize(width, height); });
}

AvatarChoiceWindow::SmallAvatar::SmallAvatar(int32_t id, const rt::Rect& frame, const std::string& url) : mId(id) {
    setName("avatar" + std::to_string(id));
    auto face = std::make_shared<rt::Sprite>();
    face->setName("face");
    auto area = std::make_shared<rt::Quad>(frame.width, frame.height, 0xFFFFFF);
    area->setName("area");
    // Fully transparent, the area still gives the button the whole frame's size, before the
    // picture has loaded and in the margin around it.
    area->setAlpha(0);
    face->addChild(area);
    // A frame 110 wide leaves 110 - 18 = 92 for the picture; the lower limit of 1 keeps a tiny
    // frame from giving a zero or negative size.
    mPicture = std::make_shared<ChoiceAvatarLoader>(std::max(1.0, frame.width - 2 * kSmallInset),
                                                    std::max(1.0, frame.height - 2 * kSmallInset));
    mPicture->setName("picture");
    mPicture->setPosition(kSmallInset, kSmallInset);
    face->addChild(mPicture);
    setDefaultSkin(face);
    setUrl(url);
}

void AvatarChoiceWindow::SmallAvatar::setUrl(const std::string& url) {
    mUrl = url;
    mPicture->setSource(url);
}

// ---- the window

AvatarChoiceWindow::AvatarChoiceWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close,
                                       rt::EventLoop* loop, IDataChangedView& view, GameController& controller)
    : AbstractWindow(std::move(layer), std::move(close), loop), mDataChangeView(view), mGameController(controller) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    mBackground = WindowParts::image(assets.getMegaBigWindowBackground(), "background");
    const double w = mBackground->width(), h = mBackground->height();
    mCrossButton = WindowParts::cross(w);

    mTitle = std::make_shared<SimpleStaticTextField>(
        texts.getAvatarsChoiceText(), assets.getVectorFontSegoeBoldName(), true, 40, WindowParts::WHITE,
        SimpleStaticTextField::Filters{
            std::make_shared<rt::DropShadowFilter>(3, std::numbers::pi / 2, 0x000000, 0.7, 3, 3, 1)},
        "center", 0, rt::Rect{4, 2, 8, 10});
    mTitle->setName("title");
    mTitle->setTouchable(false);
    // Centred in the title band: a title 50 high sits at 9 + (76 - 50) / 2 = 22.
    mTitle->setPosition((w - mTitle->width()) / 2, kTitleBandTop + (kTitleBandHeight - mTitle->height()) / 2);

    mRow = std::make_shared<rt::Sprite>();
    mRow->setName("avatars");
    mRow->setY(kRowY);
    mSmallFrame = WindowParts::image(assets.getAvatarChoiceSmallFrame(), "frame");
    mSmallFrame->setTouchable(false);
    // Hidden until setSelectIndex() has an avatar to put it on.
    mSmallFrame->setVisible(false);
    mRow->addChild(mSmallFrame);

    const rt::Rect big = sizeOf(assets.getAvatarChoiceBigFrame(), 200);
    // The big picture hangs below the row, whose height is taken from the small frame.
    const double bigX = (w - big.width) / 2, bigY = kRowY + mSmallFrame->height() + kBigGap;
    mBigAvatar = std::make_shared<ChoiceAvatarLoader>(std::max(1.0, big.width - 2 * kBigInset),
                                                      std::max(1.0, big.height - 2 * kBigInset));
    mBigAvatar->setName("bigAvatar");
    mBigAvatar->setTouchable(false);
    mBigAvatar->setPosition(bigX + kBigInset, bigY + kBigInset);
    mBigFrame = WindowParts::image(assets.getAvatarChoiceBigFrame(), "bigFrame");
    mBigFrame->setTouchable(false);
    mBigFrame->setPosition(bigX, bigY);

    mLeftButton = arrow("left", false);
    mRightButton = arrow("right", true);
    // Both arrows use the same textures, so the left one's height serves to centre the pair on the
    // big frame.
    const double arrowY = bigY + (big.height - mLeftButton->height()) / 2;
    mLeftButton->setPosition(bigX - kArrowGap - mLeftButton->width(), arrowY);
    mRightButton->setPosition(bigX + big.width + kArrowGap, arrowY);

    mSelectButton = std::make_shared<GreenButton>(texts.getAvatarsChoiceSelectText());
    mSelectButton->setName("choose");
    mResetButton = std::make_shared<DarkBlueButton>(texts.getAvatarsChoiceResetText());
    mResetButton->setName("reset");
    // The taller button decides the line both stand on: with h 600 and heights 50 and 54, y is 600
    // - 22 - 54 = 524.
    const double buttonsY = h - kButtonsBottomMargin - std::max(mSelectButton->height(), mResetButton->height());
    // The two buttons are centred as one block: widths 200 and 160 make 400 with the gap, so in a
    // window 800 wide they start at 200 and 440.
    const double both = mSelectButton->width() + kButtonsGap + mResetButton->width();
    mSelectButton->setPosition((w - both) / 2, buttonsY);
    mResetButton->setPosition(mSelectButton->x() + mSelectButton->width() + kButtonsGap, buttonsY);

    // One listener on the container serves every button, including small avatars that are added to
    // the row later.
    listenTaps([this](rt::DisplayObject* target) { onTap(target); });
    onRemoved(*mBackground, [this] { stopListening(); });
    // List order is drawing order: the big frame comes after the big picture and so covers its
    // edges.
    createWindows({mBackground, mTitle, mRow, mBigAvatar, mBigFrame, mLeftButton, mRightButton, mSelectButton,
                   mResetButton, mCrossButton},
                  rt::Rect{0, 0, w, h});
    // Comes last because it fills the row and the big picture and moves the small frame, which
    // must all exist. With no usable address the window opens with an empty row.
    setAvatarUrls();
}

AvatarChoiceWindow::~AvatarChoiceWindow() = default;

// Entries without an address are skipped and do not count towards the limit; a missing list gives
// an empty result.
std::vector<std::string> AvatarChoiceWindow::getUrls(const std::optional<std::vector<CustomUserAvatarData>>& avatars) {
    std::vector<std::string> out;
    if (!avatars) return out;
    for (const CustomUserAvatarData& a : *avatars) {
        if (a.url.empty()) continue;
        out.push_back(a.url);
        if (out.size() == MAX_AVATARS_COUNT) break;
    }
    return out;
}

void AvatarChoiceWindow::refresh() { setAvatarUrls(); }

void AvatarChoiceWindow::setAvatarUrls() {
    const std::vector<std::string> urls = getUrls(mGameController.getCustomAvatars());
    // A list without a usable address leaves the row as it was.
    if (urls.empty()) return;
    const std::optional<std::string> current = mGameController.getUserCustomAvatarUrl();
    // Falls back to the first avatar when the current address is unset or not in the list. If the
    // address occurs twice, the last occurrence wins.
    int32_t target = 0;
    for (size_t i = 0; i < urls.size(); ++i)
        if (current && urls[i] == *current) target = static_cast<int32_t>(i);
    const std::string hash = fingerprint(urls);
    // The fingerprint spares an unchanged row from being laid out and its pictures from being set
    // again.
    if (hash != mAvatarsHash) {
        mAvatarsHash = hash;
        mUrls = urls;
        layoutAvatars(urls);
        setSelectIndex(target);
    } else if (target != mCurrentSelectId) {
        setSelectIndex(target);
    }
}

void AvatarChoiceWindow::layoutAvatars(const std::vector<std::string>& urls) {
    // All are hidden first, so when the list gets shorter the surplus avatars stay out of sight,
    // ready for reuse.
    for (const auto& a : mAvatars) a->setVisible(false);
    const rt::Rect frame = sizeOf(mSmallFrame->texture(), 110);
    const double n = static_cast<double>(urls.size());
    // The free width is split into equal gaps, one before each avatar and one after the last. With
    // a background 894 wide and five frames of 110, the gap is (894 - 44 - 550) / 6 = 50, and the
    // avatars stand at 72, 232, 392, 552 and 712.
    const double gap = (mBackground->width() - 2 * kRowMargin - n * frame.width) / (n + 1);
    for (size_t i = 0; i < urls.size(); ++i) {
        // Avatars are reused by position, so an avatar's id always equals its index in the row.
        if (i < mAvatars.size()) {
            mAvatars[i]->setUrl(urls[i]);
        } else {
            mAvatars.push_back(std::make_shared<SmallAvatar>(static_cast<int32_t>(i), frame, urls[i]));
            // The frame stays above every avatar.
            mRow->addChildAt(mAvatars.back(), mRow->numChildren() - 1);
        }
        mAvatars[i]->setX(kRowMargin + gap + static_cast<double>(i) * (frame.width + gap));
        mAvatars[i]->setVisible(true);
    }
}

// A position outside the shown avatars clears the selection and hides the frame, but the big
// picture keeps what it last showed.
void AvatarChoiceWindow::setSelectIndex(int32_t position) {
    if (position >= 0 && static_cast<size_t>(position) < std::min(shownCount(), mAvatars.size())) {
        const SmallAvatar& avatar = *mAvatars[static_cast<size_t>(position)];
        mBigAvatar->setSource(avatar.getUrl());
        // The frame and the avatars share the row as parent, so the position can be copied as it
        // is.
        mSmallFrame->setPosition(avatar.x(), avatar.y());
        mCurrentSelectId = position;
    } else {
        mCurrentSelectId = -1;
    }
    mSmallFrame->setVisible(mCurrentSelectId != -1);
}

std::vector<std::string> AvatarChoiceWindow::shownUrls() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < std::min(shownCount(), mAvatars.size()); ++i) out.push_back(mAvatars[i]->getUrl());
    return out;
}

std::optional<std::string> AvatarChoiceWindow::bigAvatarUrl() const { return mBigAvatar->getSource(); }

void AvatarChoiceWindow::onTap(rt::DisplayObject* target) {
    // The tap listener passes null when the event came from something other than a display object.
    if (!target) return;
    Assets& assets = Assets::getInstance();
    const auto n = static_cast<int32_t>(std::min(shownCount(), mAvatars.size()));
    if (target == mCrossButton.get()) {
        assets.playClickSound();
        closeWindow();
    } else if (target == mLeftButton.get()) {
        assets.playClickSound();
        // Wraps from the first avatar to the last; with nothing selected (-1) it also goes to the
        // last.
        if (n > 0) setSelectIndex(mCurrentSelectId <= 0 ? n - 1 : mCurrentSelectId - 1);
    } else if (target == mRightButton.get()) {
        assets.playClickSound();
        // Wraps from the last to the first: with four avatars, 3 + 1 reaches n and gives 0. From
        // -1 it also lands on 0.
        if (n > 0) setSelectIndex(mCurrentSelectId + 1 >= n ? 0 : mCurrentSelectId + 1);
    } else if (target == mSelectButton.get()) {
        assets.playClickSound();
        // Without a valid selection the button only closes the window and the avatar stays
        // unchanged.
        if (mCurrentSelectId >= 0 && mCurrentSelectId < n)
            mDataChangeView.setUserAvatar(mAvatars[static_cast<size_t>(mCurrentSelectId)]->getUrl());
        closeWindow();
    } else if (target == mResetButton.get()) {
        assets.playClickSound();
        // The empty address stands for the reset, and is sent whatever is selected.
        mDataChangeView.setUserAvatar("");
        closeWindow();
    } else {
        // A tap on a small avatar only previews it; nothing is sent before the select button is
        // tapped.
        for (int32_t i = 0; i < n; ++i)
            if (target == mAvatars[static_cast<size_t>(i)].get()) setSelectIndex(i);
    }
}

}  // namespace app
