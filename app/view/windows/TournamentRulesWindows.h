#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/view/windows/AbstractWindow.h"
#include "runtime/kit/Control.h"

namespace rt {
class List;
class PageIndicator;
}  // namespace rt

namespace app {

class CrossButton;
class IDataChangedView;
class RulePage;

// The tournament rules on five pages that the player swipes through, with page dots under
// them; the last page's button leads to the lobby's current tournaments. The pages are made
// once when the window opens and the list moves them (it never builds new ones); they are
// freed when the window closes.
class TournamentRulesWindows : public AbstractWindow {
public:
    static constexpr int PAGES = 5;

    TournamentRulesWindows(std::shared_ptr<rt::DisplayObjectContainer> mainSprite, CloseFunction closeFunction,
                           rt::EventLoop* loop, IDataChangedView& dataChangeView);
    ~TournamentRulesWindows() override;
    const char* getClassName() const override { return "TournamentRulesWindows"; }
    void closeWindow() override;

    rt::List* getPageList() const { return mList.get(); }
    rt::PageIndicator* getPageIndicator() const { return mPageIndicator.get(); }
    // The page objects in order (the list shows them; they stay the same while it scrolls).
    std::vector<rt::DisplayObject*> getPages() const;
    // A rules page of title, picture and paragraphs, laid out in width by height as the
    // window lays out its own.
    static std::shared_ptr<rt::Control> makeRulePage(double width, double height, const std::string& title,
                                                     const rt::TexturePtr& picture,
                                                     const std::optional<std::vector<std::string>>& texts);

private:
    void pageIndicatorChangeHandler();
    void listScrollHandler();
    void disposePages();

    std::shared_ptr<rt::List> mList;
    std::shared_ptr<rt::PageIndicator> mPageIndicator;
    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<CrossButton> mCrossButton;
    std::vector<std::shared_ptr<RulePage>> mPages;
};

}  // namespace app
