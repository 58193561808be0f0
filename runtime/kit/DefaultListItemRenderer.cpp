/*
 * Turns a list entry into a row of up to three parts over a background. commitData() fits the
 * parts to the current entry; it ends in layoutParts(), as do changes of skin, spacing, selection
 * and size, and that swaps the background and places the row. Measuring and layout share
 * contentSize(), so both count the same parts, those parented here. The icon and label objects are
 * kept for reuse when an entry lacks them, while the accessory is borrowed and let go at each
 * commit.
 */
#include "runtime/kit/DefaultListItemRenderer.h"

#include <algorithm>

namespace rt {

void DefaultListItemRenderer::setLabelFormat(const std::string& fontName, double size, uint32_t color) {
    font_ = fontName;
    fontSize_ = size;
    color_ = color;
    // The label's size depends on its font, so the entry is committed again rather than only laid
    // out.
    commitData();
}

void DefaultListItemRenderer::setPadding(double v) {
    // The comparison is false for NaN as well, so NaN and negative values both give 0.
    padding_ = v > 0 ? v : 0;
    layoutParts();
}

void DefaultListItemRenderer::setGap(double v) {
    gap_ = v > 0 ? v : 0;
    layoutParts();
}

void DefaultListItemRenderer::setBackgroundSkin(DisplayObjectPtr skin) {
    if (background_ && background_->parent() == this) removeChild(background_.get());
    background_ = std::move(skin);
    layoutParts();
}

void DefaultListItemRenderer::setSelectedBackgroundSkin(DisplayObjectPtr skin) {
    if (selectedBackground_ && selectedBackground_->parent() == this) removeChild(selectedBackground_.get());
    selectedBackground_ = std::move(skin);
    layoutParts();
}

void DefaultListItemRenderer::commitData() {
    if (isDisposed()) return;
    // The entry's accessory goes back to nobody; another renderer may show it next.
    if (accessory_ && accessory_->parent() == this) removeChild(accessory_.get());
    accessory_.reset();
    const ListItem* item = data().get();
    if (item && item->icon) {
        if (!icon_) {
            icon_ = std::make_shared<Image>(item->icon);
            icon_->setName("icon");
            icon_->setTouchable(false);
        }
        icon_->setTexture(item->icon);
        // A reused image still has the size of the previous entry's icon, so it is adjusted after
        // the texture changes.
        icon_->readjustSize();
        if (icon_->parent() != this) addChild(icon_);
    } else if (icon_ && icon_->parent() == this) {
        removeChild(icon_.get());
    }
    // Without a font name no label is shown, even when the entry has text.
    if (item && !item->label.empty() && !font_.empty()) {
        if (!label_) {
            label_ = std::make_shared<TextField>(1, 1);
            label_->setName("label");
            label_->setTouchable(false);
            label_->setWordWrap(false);
            label_->setHAlign(HAlign::Left);
        }
        label_->setFontName(font_);
        label_->setFontSize(fontSize_);
        label_->setColor(color_);
        label_->setText(item->label);
        // The field is first made far larger than needed, so that the text can be measured on one
        // line, then cut to the text's right and bottom edges. Text ending at 57.5 by 14 gives
        // that size; the floor of 1 covers empty bounds.
        label_->setSize(4096, fontSize_ * 2);
        const Rect tb = label_->textBounds();
        label_->setSize(std::max(1.0, tb.right()), std::max(1.0, tb.bottom()));
        if (label_->parent() != this) addChild(label_);
    } else if (label_ && label_->parent() == this) {
        removeChild(label_.get());
    }
    if (item && item->accessory) {
        accessory_ = item->accessory;
        addChild(accessory_);
    }
    layoutParts();
}

void DefaultListItemRenderer::contentSize(double& width, double& height) const {
    width = 0;
    height = 0;
    bool any = false;
    const DisplayObject* parts[] = {icon_.get(), label_.get(), accessory_.get()};
    for (const DisplayObject* part : parts) {
        if (!part || part->parent() != this) continue;
        // The gap goes between parts only: an icon of 20 and a label of 50 with a gap of 4 make
        // 74.
        if (any) width += gap_;
        width += part->width();
        height = std::max(height, part->height());
        any = true;
    }
}

void DefaultListItemRenderer::measure(double& width, double& height) const {
    contentSize(width, height);
    width += 2 * padding_;
    height += 2 * padding_;
    for (const DisplayObjectPtr* b : {&background_, &selectedBackground_}) {
        if (!*b || (*b)->parent() != this) continue;
        // The skin counts only along an axis without an explicit size, because layoutParts()
        // stretches it along the others. A skin 200 wide widens a row of 74 to 200.
        if (!hasExplicitWidth()) width = std::max(width, (*b)->width());
        if (!hasExplicitHeight()) height = std::max(height, (*b)->height());
    }
}

void DefaultListItemRenderer::layoutParts() {
    if (isDisposed()) return;
    // A selected row without a selected skin keeps the plain background.
    const DisplayObjectPtr& bg = isSelected() && selectedBackground_ ? selectedBackground_ : background_;
    for (const DisplayObjectPtr* b : {&background_, &selectedBackground_}) {
        if (*b && *b != bg && (*b)->parent() == this) removeChild(b->get());
    }
    // Has to come before actualHeight() below, since measure() counts a skin only once it is
    // parented here.
    if (bg && bg->parent() != this) addChildAt(bg, 0);
    double cw = 0, ch = 0;
    contentSize(cw, ch);
    // Keeps the centring from pushing parts above the padding when the explicit height is too
    // small: height 20, content 30 and padding 5 give h 40, so a part 30 high starts at 5.
    const double h = std::max(actualHeight(), ch + 2 * padding_);
    double x = padding_;
    DisplayObject* parts[] = {icon_.get(), label_.get(), accessory_.get()};
    for (DisplayObject* part : parts) {
        if (!part || part->parent() != this) continue;
        const Rect b = part->getBounds(part);
        // Takes out the scaled offset of a part whose drawing does not start at its own 0,0, so
        // its visible edges line up.
        part->setPosition(x - b.x * part->scaleX(), (h - part->height()) / 2 - b.y * part->scaleY());
        x += part->width() + gap_;
    }
    if (bg) {
        bg->setPosition(0, 0);
        if (hasExplicitWidth()) bg->setWidth(actualWidth());
        if (hasExplicitHeight()) bg->setHeight(actualHeight());
    }
}

void DefaultListItemRenderer::onDispose() {
    // The accessory is the entry's: leave it to its owner.
    if (accessory_ && accessory_->parent() == this) removeChild(accessory_.get());
    accessory_.reset();
    // At most one of the two skins is a child at a time, so both are disposed by hand.
    if (background_) background_->dispose();
    if (selectedBackground_) selectedBackground_->dispose();
    ListItemRenderer::onDispose();
}

}  // namespace rt
