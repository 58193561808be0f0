/*
 * Paints gradient textures, places and turns display objects, cuts bitmaps with masks, tears down
 * display trees and formats countdowns. The functions are static and share no state, so each call
 * stands alone and may come in any order. Bitmap work goes through a CPU bitmap before a texture
 * is made from it. The overloads for display objects and clip nodes do the same sums on the two
 * kinds of node.
 */
#include "app/view/elements/ViewUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/clip/ClipNode.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Image.h"
#include "runtime/kit/ImageButton.h"
#include "runtime/render/BitmapOps.h"
#include "runtime/render/GradientPainter.h"

namespace app {

rt::TexturePtr ViewUtils::CreateGradientTexture(int width, int height, const std::string& type,
                                                const std::vector<uint32_t>& colours, const std::vector<double>& alphas,
                                                const std::vector<double>& ratios, std::optional<rt::Matrix> matrix,
                                                const std::string& spreadMethod, const std::string& interpolationMethod,
                                                double focalPointRatio) {
    if (width <= 0 || height <= 0) return nullptr;
    // The gradient gets its own transparent layer, so a failed fill leaves no half-painted texture
    // behind.
    rt::Bitmap layer(width, height, 0);
    const rt::Matrix box = matrix ? *matrix : rt::GradientPainter::createGradientBox(width, height);
    if (!rt::GradientPainter::fill(layer, rt::Rect(0, 0, width, height), rt::GradientPainter::typeFromText(type),
                                   colours, alphas, ratios, box, rt::GradientPainter::spreadFromText(spreadMethod),
                                   rt::GradientPainter::interpolationFromText(interpolationMethod), focalPointRatio)) {
        return nullptr;
    }
    // Opaque white underneath makes the result opaque: a black stop of alpha 0.5 comes out mid
    // grey, not see-through.
    rt::Bitmap bitmap(width, height, 0xFFFFFFFF);
    rt::BitmapOps::drawOver(bitmap, layer);
    return rt::Texture::fromBitmap(bitmap, false);
}

void ViewUtils::copyCoordinatesFromPoint(rt::DisplayObject* object, const std::optional<rt::Point>& point) {
    if (!object || !point) return;
    object->setPosition(point->x, point->y);
}

void ViewUtils::copyCoordinatesFromPoint(rt::ClipNode* object, const std::optional<rt::Point>& point) {
    if (!object || !point) return;
    object->setPosition(point->x, point->y);
}

rt::Bitmap ViewUtils::applyMask(const rt::Bitmap& source, const rt::Bitmap& mask) {
    rt::Bitmap out = source;
    // Only the overlap from the top-left corner is touched. With a 100 by 100 source and a 60 by
    // 80 mask, pixels beyond 60 across or 80 down keep their own alpha.
    const int w = std::min(source.width(), mask.width()), h = std::min(source.height(), mask.height());
    rt::BitmapOps::copyChannel(out, mask, 0, 0, w, h, 0, 0, rt::BitmapOps::Channel::Red, rt::BitmapOps::Channel::Alpha);
    return out;
}

void ViewUtils::rotateAroundCenter(rt::DisplayObject& object, double degrees) {
    // A NaN or infinite angle would spread through the matrix and lose the object's position for
    // good.
    if (!std::isfinite(degrees)) return;
    const rt::Rect b = object.getBounds(object.parent());
    // The steps follow the object's own matrix, so the turn happens in parent space. The way back
    // swaps the half sizes: bounds (10, 20, 100, 40) have their centre at (60, 40), a quarter turn
    // puts it at (30, 70), and the new 40 by 100 bounds start at (10, 20) again.
    const rt::Matrix m = object.transformationMatrix()
                             .then(rt::Matrix::translation(-(b.x + b.width / 2), -(b.y + b.height / 2)))
                             .then(rt::Matrix::rotation(degrees * std::numbers::pi / 180.0))
                             .then(rt::Matrix::translation(b.x + b.height / 2, b.y + b.width / 2));
    object.setTransformationMatrix(m);
}

void ViewUtils::rotateAroundCenter(rt::ClipNode& object, double degrees) {
    if (!std::isfinite(degrees)) return;
    const rt::ArtRect b = object.boundsInParent();
    object.setTransformationMatrix(object.transformationMatrix()
                                       .then(rt::Matrix::translation(-(b.x + b.width / 2), -(b.y + b.height / 2)))
                                       .then(rt::Matrix::rotation(degrees * std::numbers::pi / 180.0))
                                       .then(rt::Matrix::translation(b.x + b.height / 2, b.y + b.width / 2)));
}

void ViewUtils::disposeElement(rt::DisplayObject* element) {
    if (!element) return;
    // Taking it out of its parent may drop the last handle to it.
    const rt::DisplayObjectPtr keep = element->handle();
    if (auto* container = dynamic_cast<rt::DisplayObjectContainer*>(element)) {
        // Index 0 is taken until none is left, since removal shifts the others down; the child's
        // handle keeps it alive through the recursion.
        while (container->numChildren() > 0) {
            const rt::DisplayObjectPtr child = container->removeChildAt(0);
            // Without this an empty handle could keep the loop from ending.
            if (!child) break;
            disposeElement(child.get());
        }
    }
    element->removeFromParent();
    // The texture goes with its image, so the caller must be done with that texture everywhere
    // else too.
    if (auto* image = dynamic_cast<rt::Image*>(element); image && image->texture()) image->texture()->dispose();
    if (auto* button = dynamic_cast<rt::ImageButton*>(element)) {
        if (button->upState()) button->upState()->dispose();
        if (button->downState()) button->downState()->dispose();
    }
    try {
        element->dispose();
    } catch (...) {
        // An element's own disposal never stops the caller's clean-up.
    }
}

std::string ViewUtils::formatCountdown(int32_t seconds) {
    const int32_t s = std::max(0, seconds);
    // Pads to two digits but never cuts: 3725 gives 01:02:05, and 360000 gives 100:00:00.
    auto two = [](int32_t v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); };
    return two(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60);
}

}  // namespace app
