#pragma once
#include <vector>

#include "runtime/core/Events.h"
#include "runtime/kit/ListItem.h"

namespace rt {

// The data of a list: entries in order. Every change raises "change"; adding, removing and
// replacing one entry also raise "addItem", "removeItem" or "replaceItem" with its index (int),
// replacing the whole content raises "reset", and updateItemAt ("updateItem") tells the lists
// that an entry's content changed in place. Out-of-range indexes change nothing.
class ListCollection : public EventDispatcher {
public:
    static constexpr const char* ADD_ITEM = "addItem";
    static constexpr const char* REMOVE_ITEM = "removeItem";
    static constexpr const char* REPLACE_ITEM = "replaceItem";
    static constexpr const char* RESET = "reset";
    static constexpr const char* UPDATE_ITEM = "updateItem";

    ListCollection() = default;
    explicit ListCollection(std::vector<ListItemPtr> items) : items_(std::move(items)) {}

    int length() const { return static_cast<int>(items_.size()); }
    const std::vector<ListItemPtr>& items() const { return items_; }
    ListItemPtr getItemAt(int index) const;
    // -1 when the entry is not here.
    int getItemIndex(const ListItem* item) const;
    bool contains(const ListItem* item) const { return getItemIndex(item) >= 0; }

    void addItem(ListItemPtr item);
    bool addItemAt(ListItemPtr item, int index);
    ListItemPtr removeItemAt(int index);
    bool removeItem(const ListItem* item);
    bool setItemAt(ListItemPtr item, int index);
    void removeAll();
    void setItems(std::vector<ListItemPtr> items);
    void updateItemAt(int index);

private:
    void changed(const char* type, int index);

    std::vector<ListItemPtr> items_;
};

}  // namespace rt
