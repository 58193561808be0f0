/*
 * Draws a button in three looks and turns its touch transitions into press and release calls on
 * the machine's button panel. The constructors hand the looks to the base class as skins, and
 * applyLooks maps those skins onto the up, hover and down states. Label and check changes go
 * through setLabelTextWithColor on all three looks, whichever is showing. mIsEnabled decides both
 * the skins and whether a touch presses, while mLastEnable holds the value a frozen button takes
 * on when it thaws.
 */
#include "app/view/zantrova/lobby/GameButton.h"

#include "app/Assets.h"
#include "app/view/elements/SimpleStaticTextField.h"
#include "app/view/zantrova/IZantrovaApi.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/lobby/IGameButtonClickListener.h"
#include "runtime/display/GlowFilter.h"
#include "runtime/kit/KitEvents.h"

namespace app {

namespace {
double tw(const rt::TexturePtr& t) { return t ? t->width() : 0; }
double th(const rt::TexturePtr& t) { return t ? t->height() : 0; }
}  // namespace

GameButton::ButtonState::ButtonState(const rt::TexturePtr& texture, const std::string& text, const rt::Rect& labelRect,
                                     uint32_t textColor, uint32_t filterColor)
    : mTextColor(textColor), mDefaultTextColor(textColor), mTextFilterColor(filterColor), mLabelRectangle(labelRect) {
    setName("look");
    if (texture) {
        auto image = std::make_shared<rt::Image>(texture);
        image->setName("background");
        addChild(image);
    }
    setLabelTextWithColor(text, textColor);
}

void GameButton::ButtonState::setLabelTextWithColor(const std::string& text, uint32_t color) {
    // Rendering is skipped when nothing changed. mFirst lets the first call through even for an
    // empty text, which would otherwise match the initial fields.
    if (!mFirst && text == mText && color == mTextColor) return;
    mFirst = false;
    mText = text;
    mTextColor = color;
    if (mLabel) {
        mLabel->removeFromParent();
        mLabel->dispose();
        mLabel.reset();
    }
    if (!text.empty()) {
        auto label = std::make_shared<SimpleStaticTextField>(
            text, Assets::getInstance().getVectorFontSegoeBoldName(), true, 24, color,
            SimpleStaticTextField::Filters{std::make_shared<rt::GlowFilter>(mTextFilterColor, 1, 2.5, 2.5, 2)},
            "center", 0, rt::Rect(3, 3, 3, 3));
        label->setName("label");
        DefaultTextButton::centredLabel(label.get(), this, mLabelRectangle);
        addChild(label);
        mLabel = label;
        ++mRenders;
    }
    // The button's skins are flattened: the new label must reach them.
    clearCachedDrawingUpward();
}

// Insets the label rectangles from the textures. A 200 by 80 up texture gives (4, 4, 192, 60);
// down and disabled textures of that size give the same width and height but start at y 7, so
// their labels sit 3 lower.
GameButton::GameButton(IZantrovaApi* api, int32_t machineButtonId, const rt::TexturePtr& up, const rt::TexturePtr& down,
                       const rt::TexturePtr& disabled, const std::string& label, uint32_t textColor, uint32_t glowColor,
                       uint32_t disabledTextColor, uint32_t disabledGlowColor, IGameButtonClickListener* listener,
                       bool isCheckBox)
    : GameButton(
          api, machineButtonId,
          std::make_shared<ButtonState>(up, label, rt::Rect(4, 4, tw(up) - 8, th(up) - 20), textColor, glowColor),
          std::make_shared<ButtonState>(down, label, rt::Rect(4, 7, tw(down) - 8, th(down) - 20), textColor, glowColor),
          std::make_shared<ButtonState>(disabled, label, rt::Rect(4, 7, tw(disabled) - 8, th(disabled) - 20),
                                        disabledTextColor, disabledGlowColor),
          label, listener, isCheckBox) {}

// The base is initialised before the members, so it receives the looks before std::move empties
// the parameters.
GameButton::GameButton(IZantrovaApi* api, int32_t machineButtonId, std::shared_ptr<ButtonState> up,
                       std::shared_ptr<ButtonState> down, std::shared_ptr<ButtonState> disabled,
                       const std::string& label, IGameButtonClickListener* listener, bool isCheckBox)
    // The looks carry the labels; the base's own label format is a tiny plain one.
    : DefaultTextButton(up, ButtonLabelFormat(Assets::getInstance().getVectorFontSegoeBoldName(), true, 4, 0xFFF0DDu),
                        label, down, std::nullopt, disabled),
      mClickListener(listener),
      mIsCheckBox(isCheckBox),
      mUpBackground(std::move(up)),
      mDownBackground(std::move(down)),
      mDisabledBackground(std::move(disabled)),
      mZantrovaApi(api),
      mZantrovaButtonId(machineButtonId) {
    applyLooks(true);
}

// A button that shows disabled still goes through up, hover and down, so all three states get the
// disabled skin. Enabled, hover reuses the up skin. The skins are read in the order up, down,
// disabled; with fewer than three nothing is changed.
void GameButton::applyLooks(bool enabled) {
    const auto& skins = getSkinsObjects();
    if (skins.size() < 3) return;
    if (enabled) {
        setUpSkin(skins[0]);
        setHoverSkin(skins[0]);
        setDownSkin(skins[1]);
    } else {
        setUpSkin(skins[2]);
        setHoverSkin(skins[2]);
        setDownSkin(skins[2]);
    }
}

void GameButton::setLabel(const std::string& label) {
    // Kept as the button's label too, so that the label shown is the one it reports.
    rt::Button::setLabel(label);
    // Passing the current colour, not the default, keeps a checked button in SELECT_COLOR_ON when
    // its text changes.
    for (ButtonState* look : {mUpBackground.get(), mDownBackground.get(), mDisabledBackground.get()}) {
        look->setLabelTextWithColor(label, look->getCurrentTextColor());
    }
}

const std::string& GameButton::getLabel() const { return mUpBackground->getText(); }

void GameButton::recolour() {
    for (ButtonState* look : {mUpBackground.get(), mDownBackground.get(), mDisabledBackground.get()}) {
        look->setLabelTextWithColor(look->getText(), mIsChecked ? SELECT_COLOR_ON : look->getDefaultTextColor());
    }
}

void GameButton::setCheck(bool on) {
    if (!mIsCheckBox || on == mIsChecked) return;
    mIsChecked = on;
    recolour();
}

void GameButton::setIsEnabled(bool enabled) {
    // While not frozen the two flags stay equal. Frozen, mIsEnabled and the skins stay put and
    // mLastEnable alone moves: a button frozen as disabled that gets setIsEnabled(true) presses
    // nothing until it thaws.
    if (mIsForceDisable) {
        mLastEnable = enabled;
        return;
    }
    if (enabled != mIsEnabled) applyLooks(enabled);
    mIsEnabled = enabled;
    mLastEnable = enabled;
}

// The freeze flag is written first, because setIsEnabled would otherwise just store the value
// again when thawing. Freezing takes the shown state as the one to come back to, so freezing twice
// discards what was remembered in between.
void GameButton::setFrizeDisable(bool frozen) {
    mIsForceDisable = frozen;
    if (frozen) {
        mLastEnable = mIsEnabled;
    } else {
        setIsEnabled(mLastEnable);
    }
}

void GameButton::activate() {
    setVisible(true);
    setIsEnabled(true);
}

// Accepts ids 0 to 12, so -1 marks an unbound button. Tested at each use because detachHost can
// clear the host.
bool GameButton::isBound() const {
    return mZantrovaApi && mZantrovaApi->getButtons() && mZantrovaButtonId >= 0 && mZantrovaButtonId <= 12;
}

void GameButton::setVisible(bool visible) {
    if (visible == this->visible()) return;
    DefaultTextButton::setVisible(visible);
    // Keeps the machine button from staying pressed when this button is hidden under a finger.
    if (!visible && isBound()) mZantrovaApi->getButtons()->release(static_cast<uint32_t>(mZantrovaButtonId));
}

void GameButton::reset() {
    if (mClickListener) mClickListener->onClickGameButton(*this, false);
}

// Passes on entries into Down and Up and drops other transitions. The machine is called before the
// listener, and the listener also hears of touches on disabled buttons, so it has to test
// isEnabledButton itself. Releasing without an enabled test lets go of a button that was disabled
// while held.
void GameButton::onStateChange(rt::ButtonState from, rt::ButtonState to) {
    DefaultTextButton::onStateChange(from, to);
    if (from == to || (to != rt::ButtonState::Down && to != rt::ButtonState::Up)) return;
    const bool down = to == rt::ButtonState::Down;
    if (isBound()) {
        const auto id = static_cast<uint32_t>(mZantrovaButtonId);
        if (down) {
            if (mIsEnabled) mZantrovaApi->getButtons()->press(id);
        } else {
            mZantrovaApi->getButtons()->release(id);
        }
    }
    if (mClickListener) mClickListener->onClickGameButton(*this, down);
}

// A touch begun at 10.0 with a duration of 1 fires at the first check from 11.0 on. If that check
// comes at 11.02, the next is due from 12.02, so a late check delays those after it.
void GameButton::checkLongPress(double nowSeconds) {
    if (nowSeconds - touchBeganTime_ < longPressDuration()) return;
    touchBeganTime_ = nowSeconds;
    hasLongPressed_ = true;
    dispatchEventWith(rt::KitEvents::LONG_PRESS, true);
}

// The colours go in the order text, glow, disabled text, disabled glow.
GameBlueButton::GameBlueButton(IZantrovaApi* api, int32_t id, const std::string& label,
                               IGameButtonClickListener* listener, bool isCheckBox)
    : GameButton(api, id, Assets::getInstance().getBlueGameButtonUp(), Assets::getInstance().getBlueGameButtonDown(),
                 Assets::getInstance().getBlueGameButtonDisabled(), label, 0xFFFFFF, 0x000033, 0x6199CF, 0x2E6398,
                 listener, isCheckBox) {}

GamePurpleButton::GamePurpleButton(IZantrovaApi* api, int32_t id, const std::string& label,
                                   IGameButtonClickListener* listener)
    : GameButton(api, id, Assets::getInstance().getPurpleGameButtonUp(),
                 Assets::getInstance().getPurpleGameButtonDown(), Assets::getInstance().getPurpleGameButtonDisabled(),
                 label, 0xFFFFFF, 0x40005B, 0x6779C1, 0x384889, listener, false) {}

GameBigGreenButton::GameBigGreenButton(IZantrovaApi* api, int32_t id, const std::string& label,
                                       IGameButtonClickListener* listener)
    : GameButton(api, id, Assets::getInstance().getBigGreenGameButtonUp(),
                 Assets::getInstance().getBigGreenGameButtonDown(),
                 Assets::getInstance().getBigGreenGameButtonDisabled(), label, 0xFFFFFF, 0x174800, 0x5498A1, 0x335A60,
                 listener, false) {}

GameSmallGreenButton::GameSmallGreenButton(IZantrovaApi* api, int32_t id, const std::string& label,
                                           IGameButtonClickListener* listener)
    : GameButton(api, id, Assets::getInstance().getSmallGreenGameButtonUp(),
                 Assets::getInstance().getSmallGreenGameButtonDown(),
                 Assets::getInstance().getSmallGreenGameButtonDisabled(), label, 0xFFFFFF, 0x174800, 0x5498A1, 0x335A60,
                 listener, false) {}

}  // namespace app
