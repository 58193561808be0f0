#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/Image.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/TextField.h"
#include "runtime/display/Texture.h"

namespace rt {

// The display list's plain button: a picture for up and one for down (without a down picture
// the up picture shrinks to 90 % about its centre while pressed), an optional text in a bitmap
// font, and a bubbling "triggered" on a completed tap. Disabled it shows at half alpha and
// takes no taps. The pictures are shared textures: the button never disposes them itself.
class ImageButton : public Sprite {
public:
    static constexpr double SCALE_WHEN_DOWN = 0.9;
    static constexpr double ALPHA_WHEN_DISABLED = 0.5;

    explicit ImageButton(TexturePtr upState, std::string text = "", TexturePtr downState = nullptr);
    const char* kind() const override { return "ImageButton"; }

    const TexturePtr& upState() const { return up_; }
    void setUpState(TexturePtr texture);
    const TexturePtr& downState() const { return down_; }
    void setDownState(TexturePtr texture);
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    void setTextFormat(const std::string& fontName, double fontSize, uint32_t color);
    bool enabled() const { return enabled_; }
    void setEnabled(bool v);
    bool isDown() const { return down_state_; }

    double width() const override;
    double height() const override;
    Rect getBounds(const DisplayObject* targetSpace) const override;

protected:
    DisplayObject* hitTestSelf(const Point& local) override;
    void onDispose() override;

private:
    void refresh();
    void onTouch(Event& e);

    TexturePtr up_;
    TexturePtr down_;
    std::string text_;
    std::string font_;
    double fontSize_ = 12;
    uint32_t fontColor_ = 0x000000;
    bool enabled_ = true;
    bool down_state_ = false;
    int touchId_ = -1;
    std::shared_ptr<Sprite> contents_;
    std::shared_ptr<Image> image_;
    std::shared_ptr<TextField> field_;
};

}  // namespace rt
