#pragma once
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/core/Lifetime.h"
#include "runtime/kit/ListCollection.h"
#include "runtime/kit/ListItemRenderer.h"
#include "runtime/kit/ListLayout.h"
#include "runtime/kit/Scroller.h"

namespace rt {

// A scrolling list of entries drawn by item renderers. Only the entries in view have renderers
// on the display; a renderer whose entry leaves the view is kept and given the next entry that
// comes into view (its own entry first, when that comes back). Renderers measure themselves
// once they have their entry; entries not measured yet count with the typical size (the first
// entry's, unless given).
//
// Selection: a tap on a renderer selects its entry (when the list is selectable); every change
// of the selected index, by tap or by code, raises "change". Adding or removing entries before
// the selected one keeps the same entry selected; removing it clears the selection.
class List : public Scroller {
public:
    using RendererFactory = std::function<std::shared_ptr<ListItemRenderer>()>;

    List();
    ~List() override;
    const char* kind() const override { return "List"; }

    const std::shared_ptr<ListCollection>& dataProvider() const { return data_; }
    void setDataProvider(std::shared_ptr<ListCollection> data);
    // A new renderer for each entry in view (the plain one by default). Replacing the factory
    // drops the renderers made so far.
    void setItemRendererFactory(RendererFactory factory);
    const std::shared_ptr<ListLayout>& layout() const { return layout_; }
    void setLayout(std::shared_ptr<ListLayout> layout);
    void setTypicalItemSize(double width, double height);

    bool isSelectable() const { return selectable_; }
    void setIsSelectable(bool v);
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    ListItemPtr selectedItem() const;
    void setSelectedItem(const ListItem* item);

    // The renderer that shows the entry now, if it is in view.
    ListItemRenderer* itemToItemRenderer(const ListItem* item) const;
    std::vector<ListItemRenderer*> activeRenderers() const;
    // The entry's place in the content.
    Rect itemRect(int index) const;
    // Scrolls so that the entry is in view (at the start of the view when it was not).
    void scrollToDisplayIndex(int index, double duration = 0);

    // A renderer reports a tap.
    void rendererTapped(ListItemRenderer& renderer);

protected:
    void viewChanged() override;
    void onDispose() override;

private:
    void listen();
    void unlisten();
    void onDataChange(Event& e);
    void refresh();
    void place();
    ListLayout::Size typicalSize();
    void dropRenderers();
    std::shared_ptr<ListItemRenderer> makeRenderer();

    std::shared_ptr<ListCollection> data_;
    std::vector<Subscription> dataListeners_;
    RendererFactory factory_;
    std::shared_ptr<ListLayout> layout_;
    Subscription layoutListener_;
    double typicalW_ = -1, typicalH_ = -1;
    bool selectable_ = true;
    int selected_ = -1;

    std::unordered_map<const ListItem*, ListLayout::Size> measured_;
    std::vector<Rect> rects_;
    std::unordered_map<const ListItem*, std::shared_ptr<ListItemRenderer>> active_;
    std::vector<std::shared_ptr<ListItemRenderer>> pool_;
    bool refreshing_ = false;
};

}  // namespace rt
