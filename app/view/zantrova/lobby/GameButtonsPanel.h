#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/controller/IChangeSlotStateListener.h"
#include "app/slots/etc/IdCounter.h"
#include "app/view/zantrova/IZantrovaButtonChangeListener.h"
#include "app/view/zantrova/lobby/GameButton.h"
#include "app/view/zantrova/lobby/IGameButtonClickListener.h"
#include "runtime/core/Lifetime.h"
#include "runtime/display/Point.h"
#include "runtime/display/Scale9Image.h"
#include "runtime/display/Sprite.h"

namespace rt {
class Juggler;
class EventLoop;
}  // namespace rt

namespace app {

class IGameButtonsPanelController;
class IZantrovaApi;

// The column of touch buttons at the lobby's right edge with which the player runs the hosted
// machine. It shows one of five sets, picked from the slot state the controller reads on the
// math socket and from the machine panel's own reports, and slides out and back in to change
// set. Its lines button steps the machine to the next line count it offers.
class GameButtonsPanel : public IChangeSlotStateListener,
                         public IZantrovaButtonChangeListener,
                         public IGameButtonClickListener {
public:
    static constexpr double PADDING_VERTICAL = 15;
    static constexpr double PADDING_HORIZONTAL = 20;
    static constexpr double START_BG_WIDTH = 160;
    static constexpr double START_BG_HEIGHT = 188;
    static constexpr double SLIDE_SECONDS = 0.5;
    static constexpr double FAKE_CLICK_MS = 1000;

    // A set of buttons on screen; each set is one object with its own id text.
    class ButtonState : public IdCounter {
    public:
        static const ButtonState MAIN_DEFAULT;
        static const ButtonState MAIN_WIN;
        static const ButtonState RISK;
        static const ButtonState INFO;
        static const ButtonState BONUS;
        ButtonState(const ButtonState&) = delete;
        ButtonState& operator=(const ButtonState&) = delete;
        const char* name() const { return mName; }

    private:
        explicit ButtonState(const char* name) : mName(name) {}
        const char* mName;
    };

    // The juggler runs the slides (default: the current GPU runtime's), the loop the lines
    // button's delayed release (default: the thread's).
    GameButtonsPanel(rt::DisplayObjectContainer& layer, IZantrovaApi* api, IGameButtonsPanelController* controller,
                     rt::Juggler* juggler = nullptr, rt::EventLoop* loop = nullptr);
    ~GameButtonsPanel() override;
    GameButtonsPanel(const GameButtonsPanel&) = delete;
    GameButtonsPanel& operator=(const GameButtonsPanel&) = delete;

    void setVisible(bool visible);
    bool getVisible() const;
    void reset();
    // The slot host is going (its machine panel still reports while it goes): reports, clicks
    // and presses are ignored from now on.
    void detachHost();

    // IChangeSlotStateListener
    void onChange(const SlotState& oldState, const SlotState& newState) override;
    // IZantrovaButtonChangeListener
    void onChangeText(uint32_t id, const std::optional<std::string>& shownName,
                      const std::optional<std::string>& shownNumber,
                      const std::optional<std::string>& rawName) override;
    void onChangeEnabled(uint32_t id, bool enabled) override;
    void onChangeCheckbox(uint32_t id, bool toggled) override;
    // IGameButtonClickListener
    void onClickGameButton(rt::DisplayObject& button, bool down) override;

    const ButtonState& currentState() const { return *mCurrentState; }
    const ButtonState& nextState() const { return *mNextState; }
    bool isSliding() const { return mIsStartAnimation; }
    bool isHelpAsked() const { return mIsNeedViewInfo; }
    rt::Sprite& container() { return *mContainer; }
    double homeX() const { return mPanelX; }
    // The position a button takes in a set.
    rt::Point positionOf(const GameButton& button, const ButtonState& set) const;

    GameBlueButton& infoButton() { return *mInfoButton; }
    GameBlueButton& autoPlayButton() { return *mAutoPlayButton; }
    GameBlueButton& betButton() { return *mBetButton; }
    GameBlueButton& linesButton() { return *mLinesButton; }
    GamePurpleButton& maxBetButton() { return *mMaxBetButton; }
    GamePurpleButton& riskButton() { return *mRiskButton; }
    GameBigGreenButton& startButton() { return *mStartButton; }
    GameSmallGreenButton& startSmallButton() { return *mStartSmallButton; }
    GameBlueButton& actionButton(int i) { return *mActionButtons.at(static_cast<size_t>(i)); }
    rt::Scale9Image& startPlate() { return *mBgStart; }

    // One step of the lines button (a tap or a long-press notice).
    void changeLineCount();

private:
    struct Shown {
        std::vector<GameButton*> buttons;
        bool plate;
    };
    void setButtonState(const ButtonState& set, bool animate = false, bool force = false);
    void applyState(const ButtonState& set);
    void startSlide();
    void turnSlide();
    void endSlide();
    void stopSlide();
    void refreshEnabled();
    bool reported(uint32_t id) const;
    bool isMachineReady() const;
    void fakeClick(uint32_t id);
    std::vector<GameButton*> allButtons() const;
    Shown shownIn(const ButtonState& set) const;
    void place(GameButton& b, const ButtonState& set, rt::Point p);
    void placeAllSets(GameButton& b, rt::Point p);

    const ButtonState* mCurrentState;
    const ButtonState* mNextState;
    const ButtonState* mStateBeforeHelp = nullptr;
    bool mIsStartAnimation = false;
    bool mIsNeedViewInfo = false;
    bool mIsViewBonus = false;
    double mPanelX = 0;
    double mPanelWidth = START_BG_WIDTH + 2 * PADDING_HORIZONTAL;
    std::map<std::pair<std::string, std::string>, rt::Point> mPositions;
    std::map<uint32_t, bool> mZantrvaEnabledButtons;
    std::optional<bool> mLinesEntry;

    IZantrovaApi* mZantrovaApi;
    IGameButtonsPanelController* mController;
    rt::Juggler* mJuggler;
    rt::EventLoop* mLoop;
    std::shared_ptr<rt::Sprite> mContainer;
    std::shared_ptr<GameBlueButton> mInfoButton;
    std::shared_ptr<GameBlueButton> mAutoPlayButton;
    std::shared_ptr<GameBlueButton> mBetButton;
    std::shared_ptr<GameBlueButton> mLinesButton;
    std::shared_ptr<GamePurpleButton> mMaxBetButton;
    std::shared_ptr<GamePurpleButton> mRiskButton;
    std::shared_ptr<GameBigGreenButton> mStartButton;
    std::shared_ptr<GameSmallGreenButton> mStartSmallButton;
    std::array<std::shared_ptr<GameBlueButton>, 5> mActionButtons;
    std::shared_ptr<rt::Scale9Image> mBgStart;
    rt::Life mLife;
};

}  // namespace app
