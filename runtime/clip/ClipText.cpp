/*
 * Holds a text field's current content and format beside the art it started from. Most setters go
 * through change(), which raises the revision only when the value differs, so setting the same
 * text each frame leaves the revision alone.
 */
#include "runtime/clip/ClipText.h"

#include <algorithm>
#include <cmath>

namespace rt {

ClipText::ClipText(std::string name, ArtText art) : ClipNode(Kind::Text, std::move(name)), art_(std::move(art)) {
    cur_ = art_;
}

template <class T>
void ClipText::change(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    ++revision_;
}

void ClipText::setText(std::string text) { change(cur_.text, std::move(text)); }

void ClipText::appendText(std::string_view more) {
    if (more.empty()) return;
    cur_.text += more;
    ++revision_;
}

// The top byte is dropped before the comparison, so 0xFF112233 and 0x112233 count as the same
// colour.
void ClipText::setTextColor(uint32_t rgb) { change(cur_.color, rgb & 0xFFFFFFu); }

void ClipText::setSize(double s) {
    if (s > 0) change(cur_.size, s);
}

void ClipText::setAlign(ArtAlign a) { change(cur_.align, a); }

void ClipText::setBold(bool b) { change(cur_.bold, b); }

void ClipText::restoreFromArt() {
    // Compared before change() overwrites cur_, since afterwards both boxes would be equal and
    // extentChanged() would not be called.
    const bool box = cur_.width != art_.width || cur_.height != art_.height;
    change(cur_, art_);
    if (box) extentChanged();
}

double ClipText::textHeight() const {
    if (cur_.text.empty()) return 0;
    const auto lines = 1 + std::count(cur_.text.begin(), cur_.text.end(), '\n');
    return static_cast<double>(lines) * cur_.size * 1.2;
}

void ClipText::setWidth(double w) {
    if (std::isfinite(w) && w >= 0) change(cur_.width, w);
    extentChanged();
}

void ClipText::setHeight(double h) {
    if (std::isfinite(h) && h >= 0) change(cur_.height, h);
    extentChanged();
}

}  // namespace rt
