/*
 * Turns the collection's entries into placed renderers: refresh() asks the layout for one
 * rectangle per entry, and place() binds renderers to the entries whose rectangles cross the view.
 * Collection events first correct selected_ and measured_; the "change" that follows them runs
 * onDataChange() and so refresh(). active_ holds the renderers on display, keyed by entry address,
 * and pool_ the spare ones. Sizes in measured_ outlast scrolling, so an entry seen once keeps its
 * real size. Code that alters data, layout or sizes has to end in refresh(), or rects_ goes stale.
 */
#include "runtime/kit/List.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "runtime/kit/DefaultListItemRenderer.h"
#include "runtime/kit/VerticalLayout.h"

namespace rt {

List::List() : layout_(std::make_shared<VerticalLayout>()) {
    // The callback captures this while the layout is shared and may outlive the list, so the
    // subscription is held in a member and ends with the list.
    layoutListener_ = rt::listen(*layout_, KitEvents::CHANGE, [this](Event&) { refresh(); });
}

List::~List() { unlisten(); }

void List::listen() {
    if (!data_) return;
    dataListeners_.push_back(rt::listen(*data_, ListCollection::ADD_ITEM, [this](Event& e) {
        const int* i = e.dataAs<int>();
        // An insert at or before the selected index pushes that entry back: with 2 selected, an
        // insert at 2 gives 3 and one at 3 leaves 2. With nothing selected, -1 is below the
        // inserted index and stays.
        if (i && selected_ >= *i) ++selected_;
    }));
    dataListeners_.push_back(rt::listen(*data_, ListCollection::REMOVE_ITEM, [this](Event& e) {
        const int* i = e.dataAs<int>();
        if (!i || selected_ < 0) return;
        if (*i < selected_) {
            // With 3 selected, removing entry 1 gives 2. The same entry stays selected, so no
            // "change" is raised.
            --selected_;
        } else if (*i == selected_) {
            selected_ = -1;
            dispatchEventWith(KitEvents::CHANGE);
        }
    }));
    auto clearSelection = [this](Event& e) {
        const int* i = e.dataAs<int>();
        // A reset carries index -1 and so clears whatever is selected; a replacement clears the
        // selection only when it hits the selected index.
        if (selected_ >= 0 && (!i || *i < 0 || *i == selected_)) {
            selected_ = -1;
            dispatchEventWith(KitEvents::CHANGE);
        }
    };
    dataListeners_.push_back(rt::listen(*data_, ListCollection::RESET, clearSelection));
    dataListeners_.push_back(rt::listen(*data_, ListCollection::REPLACE_ITEM, clearSelection));
    dataListeners_.push_back(rt::listen(*data_, ListCollection::UPDATE_ITEM, [this](Event& e) {
        const int* i = e.dataAs<int>();
        if (!i) return;
        const ListItemPtr item = data_->getItemAt(*i);
        // The stored size no longer holds. If the entry is in view, place() measures it again
        // during the "change" that follows this event.
        measured_.erase(item.get());
        if (ListItemRenderer* r = itemToItemRenderer(item.get())) r->refresh();
    }));
    // The collection raises this after the specific event, so selected_ is already corrected when
    // place() marks the renderers.
    dataListeners_.push_back(rt::listen(*data_, KitEvents::CHANGE, [this](Event& e) { onDataChange(e); }));
}

void List::unlisten() { dataListeners_.clear(); }

void List::onDataChange(Event&) {
    // Forget what belongs to entries that went away (their addresses may come back as new ones).
    std::unordered_set<const ListItem*> here;
    if (data_) {
        for (const ListItemPtr& it : data_->items()) here.insert(it.get());
    }
    std::erase_if(measured_, [&](const auto& kv) { return !here.count(kv.first); });
    for (const auto& r : pool_) {
        // Clearing the entry also gives up the renderer's shared hold on it. Active renderers are
        // left to place(), which pools those whose entry is gone.
        if (r->data() && !here.count(r->data().get())) r->setData(nullptr);
    }
    refresh();
}

// Selection is reset silently and "change" comes last, when the new entries are laid out and a
// handler can already query them. A null collection empties the list.
void List::setDataProvider(std::shared_ptr<ListCollection> data) {
    if (data == data_) return;
    unlisten();
    data_ = std::move(data);
    listen();
    measured_.clear();
    const bool hadSelection = selected_ >= 0;
    selected_ = -1;
    for (auto& [item, r] : active_) {
        r->removeFromParent();
        pool_.push_back(r);
    }
    active_.clear();
    // Done once the active renderers have joined the pool, so that none of them keeps an entry of
    // the old collection.
    for (const auto& r : pool_) r->setData(nullptr);
    refresh();
    if (hadSelection) dispatchEventWith(KitEvents::CHANGE);
}

void List::setItemRendererFactory(RendererFactory factory) {
    factory_ = std::move(factory);
    dropRenderers();
    measured_.clear();
    refresh();
}

void List::dropRenderers() {
    for (auto& [item, r] : active_) r->removeFromParent(true);
    active_.clear();
    // Pooled renderers have no parent to be removed from, so they are disposed directly.
    for (const auto& r : pool_) r->dispose();
    pool_.clear();
}

void List::setLayout(std::shared_ptr<ListLayout> layout) {
    if (!layout || layout == layout_) return;
    layout_ = std::move(layout);
    // Assigning the member replaces the subscription to the previous layout, which would otherwise
    // keep refreshing this list.
    layoutListener_ = rt::listen(*layout_, KitEvents::CHANGE, [this](Event&) { refresh(); });
    refresh();
}

// The given size counts only when both values are 0 or more; if either is negative, typicalSize()
// measures the first entry instead.
void List::setTypicalItemSize(double width, double height) {
    typicalW_ = width;
    typicalH_ = height;
    refresh();
}

void List::setIsSelectable(bool v) {
    selectable_ = v;
    if (!v) setSelectedIndex(-1);
}

// An index outside the collection means no selection, as does any index while the list is not
// selectable. Setting the current index again is silent. The renderers are marked before "change"
// goes out, so handlers see them in their new state.
void List::setSelectedIndex(int index) {
    const int n = data_ ? data_->length() : 0;
    if (index < 0 || index >= n || !selectable_) index = -1;
    if (index == selected_) return;
    selected_ = index;
    for (auto& [item, r] : active_) r->setIsSelected(r->index() == selected_);
    dispatchEventWith(KitEvents::CHANGE);
}

ListItemPtr List::selectedItem() const { return data_ && selected_ >= 0 ? data_->getItemAt(selected_) : nullptr; }

void List::setSelectedItem(const ListItem* item) { setSelectedIndex(data_ && item ? data_->getItemIndex(item) : -1); }

ListItemRenderer* List::itemToItemRenderer(const ListItem* item) const {
    const auto it = active_.find(item);
    return it == active_.end() ? nullptr : it->second.get();
}

std::vector<ListItemRenderer*> List::activeRenderers() const {
    std::vector<ListItemRenderer*> out;
    for (const auto& [item, r] : active_) out.push_back(r.get());
    // active_ has no order of its own, so the renderers are sorted into list order.
    std::sort(out.begin(), out.end(),
              [](const ListItemRenderer* a, const ListItemRenderer* b) { return a->index() < b->index(); });
    return out;
}

Rect List::itemRect(int index) const {
    if (index < 0 || index >= static_cast<int>(rects_.size())) return {};
    return rects_[static_cast<size_t>(index)];
}

void List::scrollToDisplayIndex(int index, double duration) {
    if (index < 0 || index >= static_cast<int>(rects_.size())) return;
    const Rect r = rects_[static_cast<size_t>(index)];
    if (layout_->pagesHorizontally()) {
        const double pw = pageWidth();
        // With pages 320 wide, an entry at x = 650 is on page 2 (650 / 320 is about 2.03, rounded
        // down). A view without width goes to page 0 instead of dividing by zero.
        scrollToPageIndex(pw > 0 ? static_cast<int>(std::floor(r.x / pw)) : 0, verticalPageIndex(), duration);
        return;
    }
    double h = horizontalScrollPosition(), v = verticalScrollPosition();
    // Each axis moves only when the entry sticks out of the view. With v at 100 and a view 200
    // high, an entry from 250 to 330 passes the end at 300, so v becomes 250.
    if (r.x < h || r.right() > h + viewWidth()) h = r.x;
    if (r.y < v || r.bottom() > v + viewHeight()) v = r.y;
    scrollToPosition(h, v, duration);
}

void List::rendererTapped(ListItemRenderer& renderer) {
    // Tapping the entry that is already selected changes nothing; it does not deselect it.
    if (selectable_ && renderer.owner() == this) setSelectedIndex(renderer.index());
}

std::shared_ptr<ListItemRenderer> List::makeRenderer() {
    std::shared_ptr<ListItemRenderer> r = factory_ ? factory_() : nullptr;
    // A factory that returns null falls back to the default renderer, so callers can rely on
    // getting one.
    if (!r) r = std::make_shared<DefaultListItemRenderer>();
    r->setOwner(this);
    return r;
}

// Tries the cheap sources first: the given size, the first entry's stored size, a renderer already
// bound to that entry, and last a pooled or new renderer bound to it here. The result goes into
// measured_, so later rounds find it there. An empty list gives 0 by 0.
ListLayout::Size List::typicalSize() {
    if (typicalW_ >= 0 && typicalH_ >= 0) return {typicalW_, typicalH_};
    if (!data_ || data_->length() == 0) return {0, 0};
    const ListItemPtr first = data_->getItemAt(0);
    if (const auto it = measured_.find(first.get()); it != measured_.end()) return it->second;
    std::shared_ptr<ListItemRenderer> r;
    if (const auto a = active_.find(first.get()); a != active_.end()) r = a->second;
    if (!r) {
        for (const auto& p : pool_) {
            if (p->data() == first) r = p;
        }
    }
    if (!r) {
        r = pool_.empty() ? makeRenderer() : pool_.back();
        // A renderer made just for measuring joins the pool with its entry set, so place() can
        // pick it for that same entry without drawing it again.
        if (std::find(pool_.begin(), pool_.end(), r) == pool_.end()) pool_.push_back(r);
        r->setData(first);
    }
    const double w = layout_->itemWidthFor(viewWidth());
    const double h = layout_->itemHeightFor(viewHeight());
    // The layout's size is applied before reading, because a renderer's height may depend on its
    // width.
    if (w >= 0) r->setWidth(w);
    if (h >= 0) r->setHeight(h);
    const ListLayout::Size s{r->width(), r->height()};
    measured_[first.get()] = s;
    return s;
}

void List::viewChanged() { refresh(); }

void List::refresh() {
    // Calls that arrive while a pass is running, such as through viewChanged(), are dropped; a
    // nested pass would change active_ and rects_ under place().
    if (refreshing_ || isDisposed()) return;
    refreshing_ = true;
    // A renderer that measures differently from what was assumed moves the entries after it:
    // lay out again (a few rounds at most; the rest settles at the next change).
    for (int round = 0; round < 3; ++round) {
        const int n = data_ ? data_->length() : 0;
        const ListLayout::Size typical = typicalSize();
        // Keeps what this round assumed, for comparison with what place() measures. With a typical
        // height of 40, an entry that turns out 60 high sets moved, and the next round arranges
        // with 60.
        std::vector<ListLayout::Size> sizes;
        sizes.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const auto it = measured_.find(data_->getItemAt(i).get());
            sizes.push_back(it != measured_.end() ? it->second : typical);
        }
        const ListLayout::Result result = layout_->arrange(sizes, viewWidth(), viewHeight());
        rects_ = result.rects;
        setContentSize(result.contentWidth, result.contentHeight);
        place();
        bool moved = false;
        for (int i = 0; i < n && !moved; ++i) {
            const auto it = measured_.find(data_->getItemAt(i).get());
            if (it == measured_.end()) continue;
            moved = std::fabs(it->second.width - sizes[static_cast<size_t>(i)].width) > 1e-6 ||
                    std::fabs(it->second.height - sizes[static_cast<size_t>(i)].height) > 1e-6;
        }
        if (!moved) break;
    }
    refreshing_ = false;
}

void List::place() {
    const int n = data_ ? data_->length() : 0;
    const Rect view(horizontalScrollPosition(), verticalScrollPosition(), viewWidth(), viewHeight());
    std::vector<int> visible;
    if (view.width > 0 && view.height > 0) {
        for (int i = 0; i < n && i < static_cast<int>(rects_.size()); ++i) {
            const Rect& r = rects_[static_cast<size_t>(i)];
            // The strict comparisons leave out entries that only touch an edge: with a view from 0
            // to 200, an entry starting at 200 gets no renderer.
            if (r.right() > view.x && r.x < view.right() && r.bottom() > view.y && r.y < view.bottom()) {
                visible.push_back(i);
            }
        }
    }
    // Renderers whose entry is still visible are taken out first, so they stay with it. What
    // remains in active_ goes to the pool before the unserved entries draw from it, which lets one
    // scroll step reuse the renderers it just freed.
    std::unordered_map<const ListItem*, std::shared_ptr<ListItemRenderer>> keep;
    std::vector<int> unserved;
    for (int i : visible) {
        const ListItem* item = data_->getItemAt(i).get();
        const auto it = active_.find(item);
        if (it != active_.end()) {
            keep.emplace(item, it->second);
            active_.erase(it);
        } else {
            unserved.push_back(i);
        }
    }
    for (auto& [item, r] : active_) {
        r->removeFromParent();
        pool_.push_back(r);
    }
    active_ = std::move(keep);
    for (int i : unserved) {
        const ListItemPtr item = data_->getItemAt(i);
        std::shared_ptr<ListItemRenderer> r;
        // Prefers the renderer that still holds this entry, for which setData() returns at once;
        // then one with no entry or with one that left the collection; then the last pooled. A new
        // one is made only when the pool is empty.
        auto same = std::find_if(pool_.begin(), pool_.end(), [&](const auto& p) { return p->data() == item; });
        if (same == pool_.end())
            same = std::find_if(pool_.begin(), pool_.end(),
                                [&](const auto& p) { return !p->data() || !data_->contains(p->data().get()); });
        if (same == pool_.end() && !pool_.empty()) same = pool_.end() - 1;
        if (same != pool_.end()) {
            r = *same;
            pool_.erase(same);
        } else {
            r = makeRenderer();
        }
        active_.emplace(item.get(), r);
        r->setData(item);
    }
    const double w = layout_->itemWidthFor(viewWidth());
    const double h = layout_->itemHeightFor(viewHeight());
    // Kept renderers go through this too, since an insert, a selection or a resized view changes
    // their index, mark or size while their entry stays the same.
    for (int i : visible) {
        const ListItemPtr item = data_->getItemAt(i);
        const std::shared_ptr<ListItemRenderer>& r = active_[item.get()];
        r->setOwner(this);
        r->setIndex(i);
        r->setIsSelected(i == selected_);
        if (w >= 0) r->setWidth(w);
        if (h >= 0) r->setHeight(h);
        const Rect& rect = rects_[static_cast<size_t>(i)];
        r->setPosition(rect.x, rect.y);
        if (r->parent() != &content()) content().addChild(r);
        // Read only after the entry and the layout's size are set; refresh() compares it with the
        // size it had assumed.
        measured_[item.get()] = {r->width(), r->height()};
    }
}

// The listeners go first, so that no collection event reaches a list that is being taken apart.
// Pooled renderers are not children of the content and need disposing here.
void List::onDispose() {
    unlisten();
    for (auto& [item, r] : active_) r->dispose();
    active_.clear();
    for (const auto& r : pool_) r->dispose();
    pool_.clear();
    Scroller::onDispose();
}

}  // namespace rt
