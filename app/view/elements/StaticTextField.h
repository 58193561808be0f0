#pragma once
#include <memory>

#include "runtime/display/Image.h"
#include "runtime/display/Rect.h"
#include "runtime/display/Sprite.h"
#include "runtime/render/VectorTextField.h"

namespace app {

// A vector text field drawn once into a texture and shown as one image on the GPU display list
// (labels keep their outline font and filters). The drawing rectangle's size is the bitmap's; its
// x and y are where the text field's origin lands in it. The field is kept, so that the texture is
// drawn again when the GPU context comes back. When the texture cannot be made the field stays
// empty. It owns its texture.
class StaticTextField : public rt::Sprite {
public:
    StaticTextField(std::shared_ptr<rt::VectorTextField> textField, const rt::Rect& rect);
    const char* kind() const override { return "StaticTextField"; }
    const std::string* shownText() const override { return mTextField ? &mTextField->text() : nullptr; }

    const std::shared_ptr<rt::VectorTextField>& getTextField() const { return mTextField; }
    const rt::Rect& getRect() const { return mRect; }
    const rt::TexturePtr& getTexture() const { return mTexture; }

    // The bitmap the field draws (what the texture holds).
    static rt::Bitmap drawBitmap(const rt::VectorTextField& field, const rt::Rect& rect);

protected:
    void onDispose() override;

    std::shared_ptr<rt::VectorTextField> mTextField;
    rt::Rect mRect;

private:
    rt::TexturePtr mTexture;
};

}  // namespace app
