#pragma once
#include <memory>
#include <vector>

#include "runtime/display/Image.h"
#include "runtime/kit/Control.h"
#include "runtime/kit/KitEvents.h"

namespace rt {

// A row (or column) of page dots: one symbol per page, the selected page's in its own picture.
// A tap moves the selection one page towards the tap (previous/next), or to the tapped dot
// (precise). Every change of the selected index, by tap or by code, raises "change". With an
// explicit size the dots are centred in it.
class PageIndicator : public Control {
public:
    enum class Direction { Horizontal, Vertical };
    enum class InteractionMode { PreviousNext, Precise };

    PageIndicator();
    const char* kind() const override { return "PageIndicator"; }

    int pageCount() const { return pageCount_; }
    void setPageCount(int count);
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);

    void setNormalSymbol(TexturePtr texture);
    void setSelectedSymbol(TexturePtr texture);
    void setDirection(Direction d);
    void setInteractionMode(InteractionMode m) { mode_ = m; }
    void setGap(double gap);
    void setPadding(double top, double right, double bottom, double left);

    // The symbols in page order.
    const std::vector<std::shared_ptr<Image>>& symbols() const { return symbols_; }

protected:
    void measure(double& width, double& height) const override;
    void sizeChanged() override { layout(); }
    DisplayObject* hitTestSelf(const Point& local) override;

private:
    void layout();
    void onTouch(Event& e);
    void contentSize(double& width, double& height) const;

    int pageCount_ = 1;
    int selected_ = 0;
    TexturePtr normal_, selectedTexture_;
    Direction direction_ = Direction::Horizontal;
    InteractionMode mode_ = InteractionMode::PreviousNext;
    double gap_ = 0;
    double top_ = 0, right_ = 0, bottom_ = 0, left_ = 0;
    std::vector<std::shared_ptr<Image>> symbols_;
    int touchId_ = -1;
};

}  // namespace rt
