#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/Bitmap.h"
#include "runtime/display/Matrix.h"
#include "runtime/display/Point.h"
#include "runtime/display/Texture.h"

namespace rt {
class ClipNode;
class DisplayObject;
}  // namespace rt

namespace app {

// Class operations the views share.
class ViewUtils {
public:
    // A new texture (the caller owns it) of a gradient painted over opaque white, width by height
    // whole pixels. type "linear" or "radial"; colours 0xRRGGBB, alphas 0 to 1, ratios 0 to 255;
    // without a matrix the gradient spans the texture; spread "pad", "reflect" or "repeat";
    // interpolation "rgb" or "linearRGB". Nothing when the stops do not line up or the size is
    // unusable.
    static rt::TexturePtr CreateGradientTexture(int width, int height, const std::string& type,
                                                const std::vector<uint32_t>& colours, const std::vector<double>& alphas,
                                                const std::vector<double>& ratios,
                                                std::optional<rt::Matrix> matrix = std::nullopt,
                                                const std::string& spreadMethod = "pad",
                                                const std::string& interpolationMethod = "rgb",
                                                double focalPointRatio = 0);
    // The object's x and y become the point's; nothing when either is absent.
    static void copyCoordinatesFromPoint(rt::DisplayObject* object, const std::optional<rt::Point>& point);
    static void copyCoordinatesFromPoint(rt::ClipNode* object, const std::optional<rt::Point>& point);
    // A copy of source whose alpha is the mask's red channel where the mask covers it.
    static rt::Bitmap applyMask(const rt::Bitmap& source, const rt::Bitmap& mask);
    // Turns the object about the centre of its bounds (in its parent); positive turns clockwise.
    // A quarter turn lands the new bounds' top-left corner on the old one's.
    static void rotateAroundCenter(rt::DisplayObject& object, double degrees);
    static void rotateAroundCenter(rt::ClipNode& object, double degrees);
    // Depth first: children removed and disposed, then the element taken out of its parent, its
    // image texture or its plain button's pictures disposed, and the element disposed. Nothing
    // raised; an absent element is ignored.
    static void disposeElement(rt::DisplayObject* element);
    // A countdown as hours (whole days counted in), minutes and seconds, each of two digits at
    // least, joined by ":": 90000 seconds read 25:00:00. Below 0 counts as 0.
    static std::string formatCountdown(int32_t seconds);
};

}  // namespace app
