#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/controller/IWheelWindow.h"
#include "app/view/windows/AbstractWindow.h"
#include "runtime/core/Lifetime.h"

namespace rt {
class TextField;
}

namespace app {

class BigOrangeButton;
class CrossButton;
class GameController;
class IDataChangedView;
class IWheelGameController;
class ShopController;
class WheelClip;
class WheelController;
class WheelData;

// The wheel of bonuses: the wheel with the server's prizes, the title, the last spin's win and
// today's total, the start button with the spin's price and the tries left. A free spin turns at
// once, a paid one once the server confirmed its store purchase; the wheel slows onto the won
// sector, the win shows with a glow, and the new prizes (or the day's end) are announced.
class WheelWindow : public AbstractWindow, public IWheelWindow {
public:
    // Every fade of this window lasts this many times its base length.
    static constexpr double ANIMATION_SPEED = 2;
    static constexpr double FADE_SECONDS = 1.01 * ANIMATION_SPEED;
    static constexpr double TITLE_FADE_SECONDS = 1.5 * ANIMATION_SPEED;
    static constexpr double STEP_DELAY_MS = 750 * ANIMATION_SPEED;
    static constexpr double GLOW_PULSE_SECONDS = 0.5;
    static constexpr double WIDTH = 840;
    static constexpr double HEIGHT = 540;
    static constexpr double PANEL_X = 424;
    static constexpr double PANEL_WIDTH = 392;
    static constexpr double PANEL_HEIGHT = 80;

    // The sector at which the wheel last stopped, for every wheel window while the application runs.
    static int32_t currentStopWheelIndex;

    WheelWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close, rt::EventLoop* loop,
                GameController& controller, ShopController& shop, IDataChangedView& view);
    // The lobby controller's part the wheel uses, as tests give it.
    WheelWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close, rt::EventLoop* loop,
                IWheelGameController& controller, ShopController* shop, IDataChangedView& view);
    ~WheelWindow() override;
    const char* getClassName() const override { return "WheelWindow"; }

    void refreshDataFunction(bool animated) override;
    void stopWheelAndRefreshData(bool fromServer, bool endBuy) override;
    void startAfterBuyProcess() override;
    void onBuyConfirm() override {}
    void onWheelError() override;
    void closeWindow() override;

    Kind getPurchaseOriginKind() const override { return Kind::WHEEL; }
    std::weak_ptr<bool> getPurchaseOriginLife() const override { return aliveToken(); }
    void closePurchaseOrigin() override {}

    // ---- what the window shows (tests read it)
    WheelClip& getWheel() const { return *mWheel; }
    WheelController& getController() const { return *mController; }
    bool isDataRefreshed() const { return mIsDataRefreshed; }
    bool isBuying() const { return mStartBuyProcess; }
    bool isDayLimitLayout() const { return mDayLimitLayout; }

private:
    void build();
    void onTap(rt::DisplayObject* target);
    void startSpin();
    void onResult(int32_t serverIndex);
    void onFreshRecord();
    void onStopWheel(int32_t sector);
    void prizesAnimation();
    void onLateProducts();
    void applyPrice();
    void layout(bool dayLimit);
    void showTotalByRule();
    void setTotalVisible(bool visible);
    void setElementVisible(rt::DisplayObject& view, bool visible, bool animated);
    void fade(rt::DisplayObject& view, double to, double seconds, std::function<void()> done = nullptr);
    void stopFades(rt::DisplayObject& view);
    void pulseGlow();
    void later(double ms, std::function<void()> step);
    bool isLive() const { return !mIsClosed && mCompleteCreate; }

    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<CrossButton> mCrossButton;
    std::shared_ptr<WheelClip> mWheel;
    std::shared_ptr<BigOrangeButton> mStartButton;
    std::shared_ptr<rt::TextField> mPriceText;
    std::shared_ptr<rt::TextField> mWinValueText;
    std::shared_ptr<rt::TextField> mWinValueTextTotal;
    std::shared_ptr<rt::TextField> mRoundCountText;
    std::shared_ptr<rt::Image> mTitleDefaultText;
    std::shared_ptr<rt::TextField> mTitleTextField;
    std::unique_ptr<WheelController> mController;
    bool mIsRefreshWheelData = false;
    bool mCompleteCreate = false;
    bool mIsDataRefreshed = false;
    IDataChangedView& mMainPanel;
    bool mStartBuyProcess = false;
    bool mIsClosed = false;
    std::shared_ptr<rt::Sprite> mWinPanel;
    std::shared_ptr<rt::Sprite> mTotalPanel;
    std::shared_ptr<rt::Image> mBackgroundTotalValueAdd;
    std::shared_ptr<rt::Image> mGlowPanel;
    std::shared_ptr<rt::Sprite> mWheelHolder;
    std::shared_ptr<rt::Image> mArrow1;
    std::shared_ptr<rt::Image> mArrow2;
    bool mDayLimitLayout = false;
    rt::Life mLife;
};

}  // namespace app
