/*
 * Keeps the entries in a vector and reports each successful edit through changed(), after the
 * vector has its new state. Listeners therefore read the collection as it is after the edit, and
 * the index they receive refers to the edit's position. Null entries are refused or filtered out,
 * so code walking the items need not test for them.
 */
#include "runtime/kit/ListCollection.h"

#include "runtime/kit/KitEvents.h"

namespace rt {

ListItemPtr ListCollection::getItemAt(int index) const {
    if (index < 0 || index >= length()) return nullptr;
    return items_[static_cast<size_t>(index)];
}

int ListCollection::getItemIndex(const ListItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == item) return static_cast<int>(i);
    }
    return -1;
}

// The specific event goes first: a List shifts its selection on it and rebuilds on the "change"
// after it. Swapping the two would rebuild with an old selected index.
void ListCollection::changed(const char* type, int index) {
    if (type) dispatchEventWith(type, false, index);
    dispatchEventWith(KitEvents::CHANGE);
}

void ListCollection::addItem(ListItemPtr item) { addItemAt(std::move(item), length()); }

bool ListCollection::addItemAt(ListItemPtr item, int index) {
    // An index equal to the length is accepted and appends.
    if (!item || index < 0 || index > length()) return false;
    items_.insert(items_.begin() + index, std::move(item));
    changed(ADD_ITEM, index);
    return true;
}

ListItemPtr ListCollection::removeItemAt(int index) {
    if (index < 0 || index >= length()) return nullptr;
    // This copy keeps the removed entry alive while the listeners run, even if the collection held
    // the last reference.
    ListItemPtr out = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    changed(REMOVE_ITEM, index);
    return out;
}

bool ListCollection::removeItem(const ListItem* item) {
    const int i = getItemIndex(item);
    if (i < 0) return false;
    removeItemAt(i);
    return true;
}

bool ListCollection::setItemAt(ListItemPtr item, int index) {
    if (!item || index < 0 || index >= length()) return false;
    items_[static_cast<size_t>(index)] = std::move(item);
    changed(REPLACE_ITEM, index);
    return true;
}

void ListCollection::removeAll() { setItems({}); }

void ListCollection::setItems(std::vector<ListItemPtr> items) {
    // Nulls are dropped before the swap, so later indexes count only real entries.
    std::erase(items, nullptr);
    items_ = std::move(items);
    // No single position applies, so -1 is sent, which a List reads as the whole content.
    changed(RESET, -1);
}

void ListCollection::updateItemAt(int index) {
    if (index < 0 || index >= length()) return;
    changed(UPDATE_ITEM, index);
}

}  // namespace rt
