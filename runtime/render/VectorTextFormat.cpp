/*
 * Maps alignment words to HAlign; matching is exact, so "Center" gives Left.
 */
#include "runtime/render/VectorTextFormat.h"

namespace rt {

HAlign VectorTextFormat::alignFromText(const std::string& text) {
    if (text == "center") return HAlign::Center;
    if (text == "right") return HAlign::Right;
    return HAlign::Left;
}

}  // namespace rt
