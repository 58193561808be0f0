#pragma once
#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/core/Lifetime.h"
#include "runtime/display/TextField.h"
#include "runtime/kit/ButtonState.h"
#include "runtime/kit/Control.h"
#include "runtime/kit/KitEvents.h"

namespace rt {

class Touch;

// The kit's button. It shows one skin at a time, chosen by its state: the up, down, hover or
// disabled skin, falling back to the default skin; skins may be swapped at any time and the
// right one shows at once. A skin belongs to the button (disposing the button disposes its
// skins); a skin that is swapped out is only taken off the display.
//
// A touch that begins on the button presses it; moving off shows it up again and moving back
// pressed; lifting the finger over it raises "triggered" (unless the press was long-pressed,
// or a scroller claimed the touch). A pointer over it without a press shows hover. Disabled,
// it ignores touches. Every state change raises "stateChange".
//
// Long press: when enabled, the press is tested once per frame (the current GPU runtime's
// "enterFrame") against the time it began; when longPressDuration seconds have passed it is
// marked long-pressed and "longPress" is raised, once per press.
//
// Every event the button raises goes through emit(), which subclasses may change (the lobby's
// buttons make all of them bubble). Without an explicit size the button is as large as the
// skin it shows (and its label).
class Button : public Control {
public:
    Button();
    const char* kind() const override { return "Button"; }

    const DisplayObjectPtr& defaultSkin() const { return defaultSkin_; }
    void setDefaultSkin(DisplayObjectPtr skin);
    const DisplayObjectPtr& upSkin() const { return upSkin_; }
    void setUpSkin(DisplayObjectPtr skin);
    const DisplayObjectPtr& downSkin() const { return downSkin_; }
    void setDownSkin(DisplayObjectPtr skin);
    const DisplayObjectPtr& hoverSkin() const { return hoverSkin_; }
    void setHoverSkin(DisplayObjectPtr skin);
    const DisplayObjectPtr& disabledSkin() const { return disabledSkin_; }
    void setDisabledSkin(DisplayObjectPtr skin);
    // The skin on display now (none when no skin fits the state).
    const DisplayObjectPtr& currentSkin() const { return shown_; }

    ButtonState currentState() const { return state_; }
    bool isEnabled() const { return enabled_; }
    virtual void setIsEnabled(bool enabled);

    const std::string& label() const { return label_; }
    virtual void setLabel(const std::string& label);
    // The bitmap font, size and colour of the kit's label.
    void setLabelFormat(const std::string& fontName, double fontSize, uint32_t color);
    // The label's text field (none while the label is empty or the kit's label is off).
    const std::shared_ptr<TextField>& labelTextField() const { return labelField_; }

    bool isLongPressEnabled() const { return longPressEnabled_; }
    void setIsLongPressEnabled(bool v) { longPressEnabled_ = v; }
    double longPressDuration() const { return longPressDuration_; }
    void setLongPressDuration(double seconds);
    bool hasLongPressed() const { return hasLongPressed_; }
    // Whether a press that moves off the button stays pressed.
    bool keepDownStateOnRollOut() const { return keepDown_; }
    void setKeepDownStateOnRollOut(bool v) { keepDown_ = v; }

    // Raises the button's event of the given type (through emit()).
    bool dispatchButtonEvent(const std::string& type, std::any data = {}) { return emit(type, false, std::move(data)); }

protected:
    // Every event the button raises passes here.
    virtual bool emit(const std::string& type, bool bubbles, std::any data = {});
    // Draws the kit's label; subclasses that draw their own turn it into nothing.
    virtual void refreshLabel();
    // The skin for the state; the default skin where the state has none.
    virtual DisplayObjectPtr skinForState(ButtonState state) const;
    // Shows the skin of the current state.
    void refreshSkin();
    virtual void onStateChange(ButtonState from, ButtonState to);
    // A completed tap; the base raises "triggered".
    virtual void onTriggered();
    // Called once per frame while pressed with long press enabled; the base raises "longPress"
    // once when the duration has passed.
    virtual void checkLongPress(double nowSeconds);

    void setState(ButtonState state);
    // Seconds on the frame clock (the current GPU runtime's).
    static double now();

    double touchBeganTime_ = 0;
    bool hasLongPressed_ = false;

    void measure(double& width, double& height) const override;
    void sizeChanged() override;
    DisplayObject* hitTestSelf(const Point& local) override;
    void onDispose() override;

private:
    void setSkin(DisplayObjectPtr& slot, DisplayObjectPtr skin);
    void onTouch(Event& e);
    void startFrameTest();
    void stopFrameTest();
    bool isOver(const Touch& t);

    DisplayObjectPtr defaultSkin_, upSkin_, downSkin_, hoverSkin_, disabledSkin_;
    DisplayObjectPtr shown_;
    std::shared_ptr<TextField> labelField_;
    std::string label_;
    std::string labelFont_;
    double labelSize_ = 12;
    uint32_t labelColor_ = 0x000000;
    ButtonState state_ = ButtonState::Up;
    bool enabled_ = true;
    bool longPressEnabled_ = false;
    double longPressDuration_ = 0.5;
    bool keepDown_ = false;
    int touchId_ = -1;
    Subscription frameTest_;
};

}  // namespace rt
