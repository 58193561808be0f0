#pragma once
#include "runtime/kit/Control.h"
#include "runtime/kit/ListItem.h"

namespace rt {

class List;

// Draws one entry of a list. The list hands a renderer an entry (setData) and its index, and
// moves it to the entry's place; a renderer whose entry scrolled out of view waits, hidden, for
// another entry. The whole renderer is one tap target: a tap (not a drag of the list) selects
// its entry and raises "triggered".
//
// Subclasses draw in commitData(), which runs whenever the entry changes (or the list is told
// that the entry's content changed); without an explicit size a renderer is as large as what
// it shows.
class ListItemRenderer : public Control {
public:
    ListItemRenderer();
    const char* kind() const override { return "ListItemRenderer"; }

    const ListItemPtr& data() const { return data_; }
    void setData(ListItemPtr item);
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    List* owner() const { return owner_; }
    void setOwner(List* owner) { owner_ = owner; }
    bool isSelected() const { return selected_; }
    void setIsSelected(bool selected);
    // Draws the same entry again.
    void refresh() { commitData(); }

protected:
    virtual void commitData() {}
    virtual void selectionChanged() {}
    DisplayObject* hitTestSelf(const Point& local) override;

private:
    void onTouch(Event& e);

    ListItemPtr data_;
    int index_ = -1;
    List* owner_ = nullptr;
    bool selected_ = false;
    int touchId_ = -1;
};

}  // namespace rt
