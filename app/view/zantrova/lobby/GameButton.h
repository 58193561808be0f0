#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/slots/etc/IObjectsId.h"
#include "app/slots/etc/IdCounter.h"
#include "app/view/elements/buttons/DefaultTextButton.h"
#include "runtime/display/Image.h"
#include "runtime/display/Sprite.h"

namespace app {

class IGameButtonClickListener;
class IZantrovaApi;

// A touch button of the lobby's button column. Bound to one button of the running machine's
// panel, a finger down presses that machine button (only while this button shows enabled) and
// lifting it releases it (always). Three looks (up, down, disabled), each a texture with a
// glowing label; a check mode colours the labels; a frozen button keeps its look while enabled
// changes are only remembered; the long press repeats every duration while held.
//
// The kit's own enabled flag is never cleared: a button that shows disabled still takes touches
// and reports them, it just presses nothing.
class GameButton : public DefaultTextButton, public IObjectsId {
public:
    static constexpr uint32_t SELECT_COLOR_ON = 0xFF3A0D;

    // One look: the texture with its label centred in a rectangle. A label is rendered into a
    // texture only when its text or colour changes.
    class ButtonState : public rt::Sprite {
    public:
        ButtonState(const rt::TexturePtr& texture, const std::string& text, const rt::Rect& labelRect,
                    uint32_t textColor, uint32_t filterColor);
        const char* kind() const override { return "GameButtonLook"; }
        void setLabelTextWithColor(const std::string& text, uint32_t color);
        const std::string& getText() const { return mText; }
        uint32_t getCurrentTextColor() const { return mTextColor; }
        uint32_t getDefaultTextColor() const { return mDefaultTextColor; }
        // How many labels this look has rendered.
        int renderCount() const { return mRenders; }

    private:
        std::shared_ptr<rt::DisplayObject> mLabel;
        std::string mText;
        uint32_t mTextColor;
        uint32_t mDefaultTextColor;
        uint32_t mTextFilterColor;
        rt::Rect mLabelRectangle;
        int mRenders = 0;
        bool mFirst = true;
    };

    GameButton(IZantrovaApi* api, int32_t machineButtonId, const rt::TexturePtr& up, const rt::TexturePtr& down,
               const rt::TexturePtr& disabled, const std::string& label, uint32_t textColor, uint32_t glowColor,
               uint32_t disabledTextColor, uint32_t disabledGlowColor, IGameButtonClickListener* listener,
               bool isCheckBox);
    const char* kind() const override { return "GameButton"; }

    // All three looks take the text, each keeping its colour.
    void setLabel(const std::string& label) override;
    const std::string& getLabel() const;

    void setCheck(bool on);
    bool isChecked() const { return mIsChecked; }
    bool isCheckBox() const { return mIsCheckBox; }

    // The enabled look (not the kit's flag). Frozen, the value is only remembered.
    void setIsEnabled(bool enabled) override;
    bool isEnabledButton() const { return mIsEnabled; }
    void setFrizeDisable(bool frozen);
    bool isFrozen() const { return mIsForceDisable; }
    // Visible and enabled.
    void activate();
    // Hiding a bound button releases its machine button.
    void setVisible(bool visible);
    // Reports an up to the click listener.
    void reset();

    std::string getId() const override { return mIdCounter.getId(); }
    int32_t getZantrovaButtonId() const { return mZantrovaButtonId; }
    bool isBound() const;
    // The slot host is going: the button presses nothing from now on.
    void detachHost() { mZantrovaApi = nullptr; }

    const ButtonState& upLook() const { return *mUpBackground; }
    const ButtonState& downLook() const { return *mDownBackground; }
    const ButtonState& disabledLook() const { return *mDisabledBackground; }

protected:
    void onStateChange(rt::ButtonState from, rt::ButtonState to) override;
    // Repeats: the press's start moves to now at every long press.
    void checkLongPress(double nowSeconds) override;
    void onDispose() override {}

private:
    GameButton(IZantrovaApi* api, int32_t machineButtonId, std::shared_ptr<ButtonState> up,
               std::shared_ptr<ButtonState> down, std::shared_ptr<ButtonState> disabled, const std::string& label,
               IGameButtonClickListener* listener, bool isCheckBox);
    void applyLooks(bool enabled);
    void recolour();

    IGameButtonClickListener* mClickListener;
    IdCounter mIdCounter;
    bool mIsEnabled = true;
    bool mIsChecked = false;
    bool mIsCheckBox;
    bool mIsForceDisable = false;
    bool mLastEnable = true;
    std::shared_ptr<ButtonState> mUpBackground;
    std::shared_ptr<ButtonState> mDownBackground;
    std::shared_ptr<ButtonState> mDisabledBackground;
    IZantrovaApi* mZantrovaApi;
    int32_t mZantrovaButtonId;
};

// The column's four skins.
class GameBlueButton : public GameButton {
public:
    GameBlueButton(IZantrovaApi* api, int32_t id, const std::string& label,
                   IGameButtonClickListener* listener = nullptr, bool isCheckBox = false);
};

class GamePurpleButton : public GameButton {
public:
    GamePurpleButton(IZantrovaApi* api, int32_t id, const std::string& label,
                     IGameButtonClickListener* listener = nullptr);
};

class GameBigGreenButton : public GameButton {
public:
    GameBigGreenButton(IZantrovaApi* api, int32_t id, const std::string& label, IGameButtonClickListener* listener);
};

class GameSmallGreenButton : public GameButton {
public:
    GameSmallGreenButton(IZantrovaApi* api, int32_t id, const std::string& label,
                         IGameButtonClickListener* listener = nullptr);
};

}  // namespace app
