/*
 * Draws a vector text field once into a bitmap and shows it as a texture on a single image child.
 * The field and rectangle are kept so that the same drawing can be repeated when the texture has
 * to be restored.
 */
#include "app/view/elements/StaticTextField.h"

#include <cmath>

#include "runtime/core/Trace.h"

namespace app {

rt::Bitmap StaticTextField::drawBitmap(const rt::VectorTextField& field, const rt::Rect& rect) {
    // Rounded up so a fractional edge is not cut off: 80.2 becomes 81. Sizes that are not finite
    // or not positive become 0, which skips the drawing.
    const int w = std::isfinite(rect.width) && rect.width > 0 ? static_cast<int>(std::ceil(rect.width)) : 0;
    const int h = std::isfinite(rect.height) && rect.height > 0 ? static_cast<int>(std::ceil(rect.height)) : 0;
    rt::Bitmap bitmap(w, h, 0);
    if (!bitmap.empty()) field.drawInto(bitmap, rect.x, rect.y);
    return bitmap;
}

StaticTextField::StaticTextField(std::shared_ptr<rt::VectorTextField> textField, const rt::Rect& rect)
    : mTextField(std::move(textField)), mRect(rect) {
    if (!mTextField) return;
    const rt::Bitmap bitmap = drawBitmap(*mTextField, mRect);
    if (bitmap.empty()) return;
    mTexture = rt::Texture::fromBitmap(bitmap, false);
    if (!mTexture) {
        rt::traceWarning("elements", "a static text field's texture could not be made; the field stays empty");
        return;
    }
    // A re-created context gets the same texture drawn again from the kept field.
    mTexture->setOnRestore([field = mTextField, r = mRect](rt::Texture& t) { t.uploadBitmap(drawBitmap(*field, r)); });
    auto image = std::make_shared<rt::Image>(mTexture);
    image->setName("text");
    addChild(image);
}

void StaticTextField::onDispose() {
    // The texture is the field's own.
    while (numChildren() > 0) {
        rt::DisplayObjectPtr child = removeChildAt(0);
        // Disposes the texture of any image child, so an image sharing its texture with others
        // must not be added here.
        if (auto* image = dynamic_cast<rt::Image*>(child.get()); image && image->texture()) image->texture()->dispose();
        child->dispose();
    }
    if (mTexture) mTexture->dispose();
    mTexture.reset();
    rt::Sprite::onDispose();
}

}  // namespace app
