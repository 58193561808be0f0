/*
 * Shows one image per page in a row or column and turns taps into page changes. The setters for
 * look and state store their value and call layout(), which matches the number of images to
 * pageCount_, picks their textures and places them. selected_ is kept within 0 to pageCount_ - 1,
 * and the touch code relies on this when it indexes symbols_. "change" goes out after the layout,
 * so handlers see the new picture.
 */
#include "runtime/kit/PageIndicator.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/TouchEvent.h"
#include "runtime/kit/Finite.h"

namespace rt {

PageIndicator::PageIndicator() {
    addEventListener(DisplayEvents::TOUCH, [this](Event& e) { onTouch(e); });
    layout();
}

void PageIndicator::setPageCount(int count) {
    // At least one page remains, so the clamp below has a valid range and a selected symbol
    // exists.
    count = std::max(1, count);
    if (count == pageCount_) return;
    pageCount_ = count;
    const int before = selected_;
    // Going from 5 pages to 3 with page 4 selected moves the selection to 2, which raises
    // "change".
    selected_ = std::clamp(selected_, 0, pageCount_ - 1);
    layout();
    if (selected_ != before) dispatchEventWith(KitEvents::CHANGE);
}

void PageIndicator::setSelectedIndex(int index) {
    index = std::clamp(index, 0, pageCount_ - 1);
    if (index == selected_) return;
    selected_ = index;
    layout();
    dispatchEventWith(KitEvents::CHANGE);
}

void PageIndicator::setNormalSymbol(TexturePtr texture) {
    normal_ = std::move(texture);
    layout();
}

void PageIndicator::setSelectedSymbol(TexturePtr texture) {
    selectedTexture_ = std::move(texture);
    layout();
}

void PageIndicator::setDirection(Direction d) {
    direction_ = d;
    layout();
}

void PageIndicator::setGap(double gap) {
    gap_ = finitePositive(gap);
    layout();
}

void PageIndicator::setPadding(double top, double right, double bottom, double left) {
    top_ = finitePositive(top);
    right_ = finitePositive(right);
    bottom_ = finitePositive(bottom);
    left_ = finitePositive(left);
    layout();
}

// Sums the symbols along the direction and takes the largest across it, without padding. Three
// symbols 10 wide with a gap of 5 give 10 + 15 + 15 = 40.
void PageIndicator::contentSize(double& width, double& height) const {
    width = height = 0;
    const bool h = direction_ == Direction::Horizontal;
    for (size_t i = 0; i < symbols_.size(); ++i) {
        const double along = h ? symbols_[i]->width() : symbols_[i]->height();
        const double across = h ? symbols_[i]->height() : symbols_[i]->width();
        (h ? width : height) += along + (i > 0 ? gap_ : 0);
        double& cross = h ? height : width;
        cross = std::max(cross, across);
    }
}

void PageIndicator::measure(double& width, double& height) const {
    contentSize(width, height);
    width += left_ + right_;
    height += top_ + bottom_;
}

void PageIndicator::layout() {
    if (isDisposed()) return;
    while (static_cast<int>(symbols_.size()) > pageCount_) {
        symbols_.back()->removeFromParent(true);
        symbols_.pop_back();
    }
    while (static_cast<int>(symbols_.size()) < pageCount_) {
        auto img = std::make_shared<Image>(normal_);
        img->setName("symbol" + std::to_string(symbols_.size()));
        img->setTouchable(false);
        symbols_.push_back(img);
        addChild(img);
    }
    // Textures come before contentSize(), which reads the symbols' current sizes. Without a
    // selected texture, the selected page looks like the others.
    for (size_t i = 0; i < symbols_.size(); ++i) {
        const TexturePtr& t = static_cast<int>(i) == selected_ && selectedTexture_ ? selectedTexture_ : normal_;
        symbols_[i]->setTexture(t);
        symbols_[i]->readjustSize();
    }
    double cw = 0, ch = 0;
    contentSize(cw, ch);
    const bool h = direction_ == Direction::Horizontal;
    const double roomW = actualWidth() - left_ - right_, roomH = actualHeight() - top_ - bottom_;
    // Centres the run in the room inside the padding: 100 of room and 40 of content start it 30
    // after the padding. If the content is larger, the offset is 0 and it runs over at the far
    // end.
    double at = h ? left_ + std::max(0.0, roomW - cw) / 2 : top_ + std::max(0.0, roomH - ch) / 2;
    for (const auto& s : symbols_) {
        if (h) {
            // Symbols are centred across the run. Taking the larger of room and content keeps the
            // tallest one from starting before the padding when the room is too small.
            s->setPosition(at, top_ + (std::max(roomH, ch) - s->height()) / 2);
            at += s->width() + gap_;
        } else {
            s->setPosition(left_ + (std::max(roomW, cw) - s->width()) / 2, at);
            at += s->height() + gap_;
        }
    }
}

void PageIndicator::onTouch(Event& e) {
    TouchEvent* te = TouchEvent::from(e);
    if (!te) return;
    if (touchId_ < 0) {
        if (const Touch* t = te->getTouch(this, TouchPhase::Began)) touchId_ = t->id;
        return;
    }
    const Touch* t = te->getTouch(this, TouchPhase::Ended, touchId_);
    if (!t) return;
    // Freed before the bounds test, so a touch that ends outside does not block the next one.
    touchId_ = -1;
    const Point p = t->getLocation(*this);
    if (!Rect(0, 0, actualWidth(), actualHeight()).contains(p)) return;
    const bool h = direction_ == Direction::Horizontal;
    const double at = h ? p.x : p.y;
    if (mode_ == InteractionMode::Precise) {
        int best = selected_;
        double bestDistance = INFINITY;
        for (size_t i = 0; i < symbols_.size(); ++i) {
            const Rect b = symbols_[i]->getBounds(this);
            const double d = std::fabs(at - (h ? b.center().x : b.center().y));
            // The nearest centre wins, so taps in gaps count too. With centres at 5, 20 and 35, a
            // tap at 28 is 8 from the second and 7 from the third, and picks index 2. A tie keeps
            // the lower index.
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        setSelectedIndex(best);
        return;
    }
    const Rect sel = symbols_[static_cast<size_t>(selected_)]->getBounds(this);
    // A tap before the selected symbol's centre steps back, any other steps forward. At either end
    // setSelectedIndex() clamps the step, and nothing is raised.
    setSelectedIndex(selected_ + (at < (h ? sel.center().x : sel.center().y) ? -1 : 1));
}

DisplayObject* PageIndicator::hitTestSelf(const Point& local) {
    // The whole area takes touches, including padding and gaps.
    return Rect(0, 0, actualWidth(), actualHeight()).contains(local) ? this : nullptr;
}

}  // namespace rt
