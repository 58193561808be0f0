#pragma once
#include <cstdint>
#include <memory>

#include "app/view/windows/AbstractWindow.h"

namespace rt {
class ColorMatrixFilter;
class Quad;
class TextField;
}  // namespace rt

namespace app {

class CrossButton;
class DefaultTextButton;
class IDataChangedView;

// Follows the download of a slot module: the slot's banner with a progress bar and a
// percentage; Play starts the slot once the module is complete, Repeat after a failure. A
// failure reported after completion (the module could not be stored) shows the error look, and
// closing then reports the slot as not stored. The back key does nothing.
class LoadSlotWindow : public AbstractWindow {
public:
    // Brightness −0.3, no colour: the disabled Play button.
    static std::shared_ptr<rt::ColorMatrixFilter> ADJUST_FILTER();

    LoadSlotWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer, CloseFunction closeFunction,
                   rt::EventLoop* loop, int32_t zantrovaSlotId, IDataChangedView& changeApi);
    const char* getClassName() const override { return "LoadSlotWindow"; }

    // A progress report of the slot host; 0 and 0 report a failure.
    void onLoad(double loaded, double total);
    void doBackButtonRules() override {}

    bool isErrorLoad() const { return mIsErrorLoad; }
    bool isCompleteLoad() const { return mIsCompleteLoad; }
    int32_t getSlotId() const { return mZantrovaSlotId; }
    // Expires when the window is freed, so that whoever feeds it can tell.
    std::weak_ptr<bool> lifeToken() const { return aliveToken(); }

private:
    void onTap(rt::DisplayObject* target);
    void close();
    void enablePlay();

    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<CrossButton> mCloseButton;
    std::shared_ptr<rt::Quad> mProgress;
    std::shared_ptr<rt::TextField> mPercent;
    bool mIsErrorLoad = false;
    std::shared_ptr<DefaultTextButton> mPlayButton;
    bool mIsCompleteLoad = false;
    int32_t mZantrovaSlotId;
    IDataChangedView& mChangeApi;
    std::shared_ptr<rt::TextField> mTitle;
    double mBannerWidth = 1;
};

}  // namespace app
