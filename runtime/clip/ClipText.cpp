#include "runtime/clip/ClipText.h"

#include <algorithm>
#include <cmath>

namespace rt {

ClipText::ClipText(std::string name, ArtText art) : ClipNode(Kind::Text, std::move(name)), art_(std::move(art)) {
    cur_ = art_;
}

double ClipText::textHeight() const {
    if (cur_.text.empty()) return 0;
    const auto lines = 1 + std::count(cur_.text.begin(), cur_.text.end(), '\n');
    return static_cast<double>(lines) * cur_.size * 1.2;
}

void ClipText::setWidth(double w) {
    if (std::isfinite(w) && w >= 0) cur_.width = w;
}

void ClipText::setHeight(double h) {
    if (std::isfinite(h) && h >= 0) cur_.height = h;
}

}  // namespace rt
