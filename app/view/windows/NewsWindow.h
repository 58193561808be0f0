#pragma once
#include <memory>

#include "app/domain/News.h"
#include "app/view/windows/AbstractWindow.h"

namespace rt {
class MovieClip;
class TextField;
}  // namespace rt

namespace app {

class CrossButton;
class DefaultTextButton;
class IDataChangedView;
class ShopController;
class WebPictureLoader;
class WindowsManager;

// One news item of the init reply: its picture (loaded from its address, tried up to four
// times, else the default news picture), title, text and action button.
class NewsWindow : public AbstractWindow {
public:
    static constexpr int MAX_RELOADS = 3;
    static constexpr double PICTURE_WIDTH = 200;
    static constexpr double PICTURE_HEIGHT = 120;

    NewsWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer, CloseFunction closeFunction,
               rt::EventLoop* loop, News news, WindowsManager& windowsManager, ShopController* shopController,
               IDataChangedView& view);
    ~NewsWindow() override;
    const char* getClassName() const override { return "NewsWindow"; }
    const News& getNews() const { return mNews; }
    // The picture shown (the hidden placeholder until one is), and whether the spinner still runs.
    const std::shared_ptr<rt::Image>& getPicture() const { return mPicture; }
    bool isLoadingPicture() const { return mSpinner != nullptr; }
    int getLoadCounter() const { return mLoadCounter; }

private:
    void loadPicture();
    void showPicture(const rt::TexturePtr& texture, bool fit);
    void onTap(rt::DisplayObject* target);
    void stopSpinner();

    News mNews;
    WindowsManager& mWindowsManager;
    ShopController* mShopController;
    IDataChangedView& mView;
    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<CrossButton> mCross;
    std::shared_ptr<rt::Image> mPicture;
    std::shared_ptr<rt::MovieClip> mSpinner;
    std::shared_ptr<rt::TextField> mTitle;
    std::shared_ptr<rt::TextField> mText;
    std::shared_ptr<DefaultTextButton> mButton;
    std::unique_ptr<WebPictureLoader> mLoader;
    int mLoadCounter = 0;
    double mWidth = 0;
};

}  // namespace app
