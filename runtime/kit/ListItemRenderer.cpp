/*
 * Follows one touch from its start to its end and reports it as a tap if it ends inside the
 * renderer and nobody else has claimed it. The owner is told first and "triggered" follows, so its
 * handlers find the selection already updated.
 */
#include "runtime/kit/ListItemRenderer.h"

#include "runtime/display/DisplayEvents.h"
#include "runtime/display/TouchEvent.h"
#include "runtime/kit/ExclusiveTouch.h"
#include "runtime/kit/List.h"

namespace rt {

ListItemRenderer::ListItemRenderer() {
    addEventListener(DisplayEvents::TOUCH, [this](Event& e) { onTouch(e); });
}

// Compares by identity, so content changed in place needs refresh() instead. The list also passes
// null to free a pooled renderer, so commitData() has to cope with an empty data_.
void ListItemRenderer::setData(ListItemPtr item) {
    if (item == data_) return;
    data_ = std::move(item);
    commitData();
}

void ListItemRenderer::setIsSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    selectionChanged();
}

void ListItemRenderer::onTouch(Event& e) {
    TouchEvent* te = TouchEvent::from(e);
    if (!te || isDisposed()) return;
    if (touchId_ < 0) {
        if (const Touch* t = te->getTouch(this, TouchPhase::Began)) touchId_ = t->id;
        return;
    }
    const Touch* t = te->getTouch(this, std::nullopt, touchId_);
    if (!t) return;
    // Once another object has claimed this touch, such as for a drag, it can no longer end as a
    // tap here.
    if (ExclusiveTouch::claimedByOther(touchId_, this)) {
        touchId_ = -1;
        return;
    }
    if (t->phase != TouchPhase::Ended) return;
    touchId_ = -1;
    if (!Rect(0, 0, actualWidth(), actualHeight()).contains(t->getLocation(*this))) return;
    // The list may rebuild (and drop this renderer) in its selection handlers.
    const auto self = handle();
    if (owner_) owner_->rendererTapped(*this);
    dispatchEventWith(DisplayEvents::TRIGGERED);
}

DisplayObject* ListItemRenderer::hitTestSelf(const Point& local) {
    // Buttons inside an entry (a page of tiles) take their own touches, which still bubble here.
    DisplayObject* hit = Control::hitTestSelf(local);
    if (hit && hit != this && hit->touchable()) return hit;
    if (Rect(0, 0, actualWidth(), actualHeight()).contains(local)) return this;
    // A hit on an untouchable child that reaches beyond the bounds still counts as a hit on the
    // renderer.
    return hit ? this : nullptr;
}

}  // namespace rt
