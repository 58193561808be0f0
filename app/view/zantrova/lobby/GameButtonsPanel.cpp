/*
 * Lays out a column of buttons at the right edge of the layout and switches it between five sets
 * as the machine reports its state, texts and enabled flags. Requests go through setButtonState,
 * which calls applyState at once or runs a slide: startSlide moves the column out, turnSlide
 * applies the set and brings it back, endSlide catches up with later requests. Enabled reports are
 * stored in mZantrvaEnabledButtons and replayed by refreshEnabled after a request. Line count
 * steps go the other way, pressing machine buttons through fakeClick.
 */
#include "app/view/zantrova/lobby/GameButtonsPanel.h"

#include <algorithm>
#include <cctype>

#include "app/Assets.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/layouts/LayoutsManager.h"
#include "app/view/zantrova/IZantrovaApi.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/SlotState.h"
#include "app/view/zantrova/lobby/IGameButtonsPanelController.h"
#include "runtime/core/EventLoop.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/kit/KitEvents.h"
#include "runtime/tween/Juggler.h"
#include "runtime/tween/Tween.h"

namespace app {

// Sets are compared by address, so callers must pass these very objects: a copy would fail the
// tests, and shownIn would treat it as BONUS.
const GameButtonsPanel::ButtonState GameButtonsPanel::ButtonState::MAIN_DEFAULT("MAIN_DEFAULT");
const GameButtonsPanel::ButtonState GameButtonsPanel::ButtonState::MAIN_WIN("MAIN_WIN");
const GameButtonsPanel::ButtonState GameButtonsPanel::ButtonState::RISK("RISK");
const GameButtonsPanel::ButtonState GameButtonsPanel::ButtonState::INFO("INFO");
const GameButtonsPanel::ButtonState GameButtonsPanel::ButtonState::BONUS("BONUS");

namespace {
using BS = GameButtonsPanel::ButtonState;
const BS* const ALL_SETS[] = {&BS::MAIN_DEFAULT, &BS::MAIN_WIN, &BS::RISK, &BS::INFO, &BS::BONUS};

double h(const GameButton& b) { return b.upLook().height(); }
double w(const GameButton& b) { return b.upLook().width(); }

rt::Juggler* juggler(rt::Juggler* given) {
    if (given) return given;
    rt::GpuRuntime* r = rt::GpuRuntime::current();
    return r ? &r->juggler() : nullptr;
}

int32_t idOf(uint32_t id) { return static_cast<int32_t>(id); }

bool isBonusState(const SlotState& s) {
    return s == SlotState::BONUS_GAME || s == SlotState::SUPER_BONUS_GAME || s == SlotState::SECOND_BONUS_GAME;
}
}  // namespace

// Builds the buttons, works out two stacks, files a position for each button in each set, and
// registers as a listener last, so a report made during registration finds the panel complete. Bet
// and risk share one machine id, as do the two start buttons; the current set decides which of the
// pair is visible.
GameButtonsPanel::GameButtonsPanel(rt::DisplayObjectContainer& layer, IZantrovaApi* api,
                                   IGameButtonsPanelController* controller, rt::Juggler* juggler, rt::EventLoop* loop)
    : mCurrentState(&BS::MAIN_DEFAULT),
      mNextState(&BS::MAIN_DEFAULT),
      mZantrovaApi(api),
      mController(controller),
      mJuggler(juggler),
      mLoop(loop) {
    const auto texts = LanguageManager::getInstance().getTexts();
    auto* self = static_cast<IGameButtonClickListener*>(this);
    mInfoButton = std::make_shared<GameBlueButton>(api, idOf(QuibloButtons::BUTTON_ID_HELP), "", self);
    mAutoPlayButton = std::make_shared<GameBlueButton>(api, idOf(QuibloButtons::BUTTON_ID_AUTOPLAY), "", self, true);
    mBetButton = std::make_shared<GameBlueButton>(api, idOf(QuibloButtons::BUTTON_ID_BET), "", self);
    // Unbound and without a click listener: its touches reach changeLineCount through the two
    // events wired below.
    mLinesButton =
        std::make_shared<GameBlueButton>(nullptr, -1, texts->replaceZantrovaButtonText("lines", 3).value_or("Lines"));
    mMaxBetButton = std::make_shared<GamePurpleButton>(api, idOf(QuibloButtons::BUTTON_ID_MAXBET), "", self);
    mRiskButton = std::make_shared<GamePurpleButton>(api, idOf(QuibloButtons::BUTTON_ID_BET), "", self);
    mStartButton = std::make_shared<GameBigGreenButton>(api, idOf(QuibloButtons::BUTTON_ID_START), "", self);
    mStartSmallButton = std::make_shared<GameSmallGreenButton>(api, idOf(QuibloButtons::BUTTON_ID_START), "", self);
    // The loop index serves as the machine id, and reports index mActionButtons by id, so the
    // array order must follow the line ids.
    for (int i = 0; i < 5; ++i) {
        mActionButtons[static_cast<size_t>(i)] = std::make_shared<GameBlueButton>(api, i, "", self);
    }
    mBgStart =
        std::make_shared<rt::Scale9Image>(Assets::getInstance().getButtonsStartBgTexture(), rt::Rect(9, 6, 1, 1));
    mBgStart->setSize(START_BG_WIDTH, START_BG_HEIGHT);
    mBgStart->setName("startPlate");

    const std::pair<GameButton*, const char*> names[] = {{mInfoButton.get(), "info"},
                                                         {mAutoPlayButton.get(), "autoplay"},
                                                         {mBetButton.get(), "bet"},
                                                         {mLinesButton.get(), "lines"},
                                                         {mMaxBetButton.get(), "maxBet"},
                                                         {mRiskButton.get(), "risk"},
                                                         {mStartButton.get(), "start"},
                                                         {mStartSmallButton.get(), "startSmall"},
                                                         {mActionButtons[0].get(), "action1"},
                                                         {mActionButtons[1].get(), "action2"},
                                                         {mActionButtons[2].get(), "action3"},
                                                         {mActionButtons[3].get(), "action4"},
                                                         {mActionButtons[4].get(), "action5"}};
    for (const auto& [b, n] : names) b->setName(n);

    mLinesButton->setIsLongPressEnabled(true);
    mLinesButton->setLongPressDuration(1);
    // A tap moves one step on and a hold moves one step per second, as the button restarts its
    // press time at each long press.
    auto step = mLife.bind([this](rt::Event&) { changeLineCount(); });
    mLinesButton->addEventListener(rt::DisplayEvents::TRIGGERED, step);
    mLinesButton->addEventListener(rt::KitEvents::LONG_PRESS, step);

    mContainer = std::make_shared<rt::Sprite>();
    mContainer->setName("gameButtonsPanel");
    // Back to front.
    for (const rt::DisplayObjectPtr& o : std::initializer_list<rt::DisplayObjectPtr>{
             mInfoButton, mActionButtons[0], mAutoPlayButton, mActionButtons[1], mBetButton, mActionButtons[2],
             mLinesButton, mActionButtons[3], mActionButtons[4], mBgStart, mMaxBetButton, mRiskButton, mStartButton,
             mStartSmallButton}) {
        mContainer->addChild(o);
    }

    const ILayout& layout = LayoutsManager::getInstance().getLayout();
    const double H = layout.getHeight(), W = layout.getWight(), T = layout.getTopPanelHeight();
    mPanelX = W - mPanelWidth;
    mContainer->setPosition(mPanelX, T);

    // Main stack: info, autoplay, bet, lines, the start plate.
    const double stackSum = h(*mInfoButton) + h(*mAutoPlayButton) + h(*mBetButton) + h(*mLinesButton);
    // Four gaps separate the four buttons and the plate. Gaps over 100 are capped and the stack is
    // centred: with H - T of 1400, a plate of 300 and buttons totalling 400, the capped gaps take
    // 400 and leave 300, so y starts at 150.
    double g = (H - T - 2 * PADDING_VERTICAL - START_BG_HEIGHT - stackSum) / 4;
    double y = PADDING_VERTICAL;
    if (g > 100) {
        g = 100;
        y = (H - T - START_BG_HEIGHT - stackSum - 4 * 100) / 2;
    }
    auto cx = [this](const GameButton& b) { return (mPanelWidth - w(b)) / 2; };
    const rt::Point infoHome{cx(*mInfoButton), y};
    y += h(*mInfoButton) + g;
    const rt::Point autoHome{cx(*mAutoPlayButton), y};
    y += h(*mAutoPlayButton) + g;
    const rt::Point betHome{cx(*mBetButton), y};
    y += h(*mBetButton) + g;
    const rt::Point linesHome{cx(*mLinesButton), y};
    y += h(*mLinesButton) + g;
    mBgStart->setPosition(PADDING_HORIZONTAL, y);
    const rt::Point maxHome{cx(*mMaxBetButton), y + 5};
    const rt::Point startHome{cx(*mStartButton), maxHome.y + h(*mMaxBetButton) + 10};

    // Action stack: the five line buttons and the small start.
    double actionSum = h(*mInfoButton) + h(*mStartSmallButton);
    for (int i = 0; i < 4; ++i) actionSum += h(*mActionButtons[static_cast<size_t>(i)]);
    const double g2 = std::min(100.0, (H - T - 2 * PADDING_VERTICAL - actionSum) / 5);
    std::array<rt::Point, 5> actionHome;
    double ay = infoHome.y;
    for (size_t i = 0; i < 5; ++i) {
        actionHome[i] = {cx(*mActionButtons[i]), ay};
        ay += h(*mActionButtons[i]) + g2;
    }
    const rt::Point smallHome{maxHome.x, ay};

    // Every button first gets the same home in all sets. The place calls further down overwrite
    // the exceptions, so they must come after.
    placeAllSets(*mInfoButton, infoHome);
    placeAllSets(*mAutoPlayButton, autoHome);
    placeAllSets(*mBetButton, betHome);
    placeAllSets(*mLinesButton, linesHome);
    placeAllSets(*mMaxBetButton, maxHome);
    placeAllSets(*mRiskButton, maxHome);
    placeAllSets(*mStartButton, startHome);
    placeAllSets(*mStartSmallButton, smallHome);
    for (size_t i = 0; i < 5; ++i) placeAllSets(*mActionButtons[i], actionHome[i]);
    // The sets that move buttons.
    place(*mActionButtons[0], BS::INFO, betHome);
    place(*mActionButtons[4], BS::INFO, linesHome);
    place(*mAutoPlayButton, BS::BONUS, infoHome);
    // Autoplay takes the top slot in the bonus set, so the line buttons move one down: the first
    // goes from actionHome[0] to actionHome[1], and the fifth into the place of the small start
    // button, which that set hides.
    for (size_t i = 0; i < 4; ++i) place(*mActionButtons[i], BS::BONUS, actionHome[i + 1]);
    place(*mActionButtons[4], BS::BONUS, smallHome);

    applyState(BS::MAIN_DEFAULT);
    layer.addChild(mContainer);
    if (mZantrovaApi) mZantrovaApi->addButtonListener(this);
    if (mController) mController->addChangeSlotStateListener(this);
}

// mLife ends first, since the callbacks bound through it capture this. The tweens go next because
// they hold a bare pointer to the container.
GameButtonsPanel::~GameButtonsPanel() {
    mLife.end();
    stopSlide();
    if (mController) mController->addChangeSlotStateListener(nullptr);
}

void GameButtonsPanel::place(GameButton& b, const ButtonState& set, rt::Point p) {
    mPositions[{b.getId(), set.getId()}] = p;
}

void GameButtonsPanel::placeAllSets(GameButton& b, rt::Point p) {
    for (const BS* s : ALL_SETS) place(b, *s, p);
}

rt::Point GameButtonsPanel::positionOf(const GameButton& button, const ButtonState& set) const {
    const auto it = mPositions.find({button.getId(), set.getId()});
    return it == mPositions.end() ? rt::Point{button.x(), button.y()} : it->second;
}

std::vector<GameButton*> GameButtonsPanel::allButtons() const {
    std::vector<GameButton*> all{mInfoButton.get(),  mAutoPlayButton.get(),  mBetButton.get(),
                                 mLinesButton.get(), mMaxBetButton.get(),    mRiskButton.get(),
                                 mStartButton.get(), mStartSmallButton.get()};
    for (const auto& a : mActionButtons) all.push_back(a.get());
    return all;
}

GameButtonsPanel::Shown GameButtonsPanel::shownIn(const ButtonState& set) const {
    auto a = [this](int i) -> GameButton* { return mActionButtons[static_cast<size_t>(i)].get(); };
    if (&set == &BS::MAIN_DEFAULT) {
        return {{mAutoPlayButton.get(), mInfoButton.get(), mBetButton.get(), mLinesButton.get(), mMaxBetButton.get(),
                 mStartButton.get()},
                true};
    }
    if (&set == &BS::MAIN_WIN) {
        return {{mAutoPlayButton.get(), mBetButton.get(), mRiskButton.get(), mInfoButton.get(), mLinesButton.get(),
                 mStartButton.get()},
                true};
    }
    if (&set == &BS::RISK) return {{a(0), a(1), a(2), a(3), a(4), mStartSmallButton.get()}, false};
    if (&set == &BS::INFO) {
        return {{mAutoPlayButton.get(), a(0), a(4), mInfoButton.get(), mMaxBetButton.get(), mStartButton.get()}, true};
    }
    return {{mAutoPlayButton.get(), a(0), a(1), a(2), a(3), a(4)}, false};
}

// Makes a set current at once, cutting off any slide tween. Hidden buttons are positioned too, and
// hiding a bound one releases its machine button. Current and next must end up equal, or endSlide
// would see a further switch to make.
void GameButtonsPanel::applyState(const ButtonState& set) {
    if (rt::Juggler* j = juggler(mJuggler)) j->removeTweens(mContainer.get());
    mCurrentState = mNextState = &set;
    mIsNeedViewInfo = &set == &BS::INFO;
    mIsViewBonus = &set == &BS::BONUS;
    const Shown shown = shownIn(set);
    for (GameButton* b : allButtons()) {
        const bool in = std::find(shown.buttons.begin(), shown.buttons.end(), b) != shown.buttons.end();
        b->setVisible(in);
        const rt::Point p = positionOf(*b, set);
        b->setPosition(p.x, p.y);
    }
    mBgStart->setVisible(shown.plate);
    auto a = [this](int i) -> GameButton& { return *mActionButtons[static_cast<size_t>(i)]; };
    if (&set == &BS::MAIN_DEFAULT) {
        mMaxBetButton->setFrizeDisable(false);
        mInfoButton->setFrizeDisable(false);
        mBetButton->setFrizeDisable(false);
    } else if (&set == &BS::MAIN_WIN) {
        mInfoButton->setFrizeDisable(false);
        // Disabled before it is frozen: once frozen, the call would just be remembered and the
        // button would keep its enabled look. Later bet reports are stored in the button until
        // MAIN_DEFAULT thaws it.
        mBetButton->setIsEnabled(false);
        mBetButton->setFrizeDisable(true);
    } else if (&set == &BS::RISK) {
        mStartSmallButton->activate();
    } else if (&set == &BS::INFO) {
        a(0).activate();
        a(4).activate();
        mStartButton->activate();
        // Info and max bet are held disabled while this set shows, whatever the machine reports.
        // MAIN_DEFAULT thaws both; MAIN_WIN thaws info alone, as it does not show max bet.
        mInfoButton->setIsEnabled(false);
        mInfoButton->setFrizeDisable(true);
        mMaxBetButton->setIsEnabled(false);
        mMaxBetButton->setFrizeDisable(true);
    }
}

// mNextState records the request even when it can't be met yet. During a slide an unforced call
// switches nothing, and turnSlide or endSlide picks up the latest request. force lets a set be
// applied mid-slide or when it is already current. The refresh at the end puts the machine's
// reported flags over whatever activate set.
void GameButtonsPanel::setButtonState(const ButtonState& set, bool animate, bool force) {
    mNextState = &set;
    if ((&set != mCurrentState && !mIsStartAnimation) || force) {
        if (!animate) {
            applyState(set);
        } else {
            startSlide();
        }
    }
    if (isMachineReady()) refreshEnabled();
}

// Moves the column right by its own width, to the layout's edge. With no juggler the turn and the
// end follow within this call, and the set changes without a slide.
void GameButtonsPanel::startSlide() {
    rt::Juggler* j = juggler(mJuggler);
    mIsStartAnimation = true;
    if (!j) {
        turnSlide();
        return;
    }
    j->removeTweens(mContainer.get());
    rt::Sprite* c = mContainer.get();
    j->tween(c, SLIDE_SECONDS)
        ->animate("x", rt::TweenProperty{[c] { return c->x(); }, [c](double v) { c->setX(v); }}, mPanelX + mPanelWidth)
        .onComplete(mLife.bind([this] { turnSlide(); }));
}

void GameButtonsPanel::turnSlide() {
    // Applies the newest request, which may differ from the one that started the slide. This must
    // come before the second tween is made, since applyState removes the container's tweens.
    setButtonState(*mNextState, false, true);
    rt::Juggler* j = juggler(mJuggler);
    if (!j) {
        mContainer->setX(mPanelX);
        endSlide();
        return;
    }
    rt::Sprite* c = mContainer.get();
    j->tween(c, SLIDE_SECONDS)
        ->animate("x", rt::TweenProperty{[c] { return c->x(); }, [c](double v) { c->setX(v); }}, mPanelX)
        .onComplete(mLife.bind([this] { endSlide(); }));
}

void GameButtonsPanel::endSlide() {
    // Cleared first, or the call below would merely record the set. If nothing new was asked for
    // during the slide in, next equals current and just the enabled flags are refreshed.
    mIsStartAnimation = false;
    setButtonState(*mNextState);
}

void GameButtonsPanel::stopSlide() {
    if (rt::Juggler* j = juggler(mJuggler)) j->removeTweens(mContainer.get());
    mContainer->setX(mPanelX);
    mIsStartAnimation = false;
}

void GameButtonsPanel::setVisible(bool visible) {
    if (visible == mContainer->visible()) return;
    mContainer->setVisible(visible);
    if (!visible) stopSlide();
}

bool GameButtonsPanel::getVisible() const { return mContainer->visible(); }

// Old reports are forgotten before the set is applied, so with the machine connected the refresh
// disables all buttons until new reports come. The switch is forced because the default set may
// already be current.
void GameButtonsPanel::reset() {
    mZantrvaEnabledButtons.clear();
    mLinesEntry.reset();
    stopSlide();
    setButtonState(BS::MAIN_DEFAULT, false, true);
    mAutoPlayButton->setCheck(false);
}

// The panel and each button hold their own pointer. Clearing it here makes isMachineReady false,
// so later reports are ignored; clearing it in the buttons stops their presses and releases.
void GameButtonsPanel::detachHost() {
    mZantrovaApi = nullptr;
    for (GameButton* b : allButtons()) b->detachHost();
}

bool GameButtonsPanel::isMachineReady() const { return mZantrovaApi && mZantrovaApi->getButtons(); }

bool GameButtonsPanel::reported(uint32_t id) const {
    const auto it = mZantrvaEnabledButtons.find(id);
    return it != mZantrvaEnabledButtons.end() && it->second;
}

// Replays the stored reports; an id without one counts as disabled, and frozen buttons just
// remember the value. Lines and autoplay also need money, and a missing controller counts as
// having none.
void GameButtonsPanel::refreshEnabled() {
    const bool money = mController && mController->hasMoney();
    mInfoButton->setIsEnabled(reported(QuibloButtons::BUTTON_ID_HELP));
    mBetButton->setIsEnabled(reported(QuibloButtons::BUTTON_ID_BET));
    mRiskButton->setIsEnabled(reported(QuibloButtons::BUTTON_ID_BET));
    mMaxBetButton->setIsEnabled(reported(QuibloButtons::BUTTON_ID_MAXBET));
    mLinesButton->setIsEnabled(mLinesEntry.value_or(false) && money);
    mStartButton->setIsEnabled(reported(QuibloButtons::BUTTON_ID_START));
    mStartSmallButton->setIsEnabled(reported(QuibloButtons::BUTTON_ID_START));
    for (uint32_t i = 0; i < 5; ++i) mActionButtons[i]->setIsEnabled(reported(QuibloButtons::BUTTON_ID_LINE1 + i));
    mAutoPlayButton->setIsEnabled(reported(QuibloButtons::BUTTON_ID_AUTOPLAY) && money);
}

void GameButtonsPanel::onChange(const SlotState& oldState, const SlotState& newState) {
    // This case comes first because it holds for any old state: leaving info for the main game
    // picks the set by the win, so that a win brings up the risk button. The cases below would
    // otherwise choose by the old state.
    if (mCurrentState == &BS::INFO && newState == SlotState::MAIN_GAME) {
        mIsNeedViewInfo = false;
        const bool won = mController && mController->getSlotWin() > 0;
        setButtonState(won ? BS::MAIN_WIN : BS::MAIN_DEFAULT, true);
    } else if (oldState == SlotState::MAIN_GAME && newState == SlotState::RISK_GAME) {
        setButtonState(BS::RISK, true);
    } else if (oldState == SlotState::RISK_GAME && newState == SlotState::MAIN_GAME) {
        setButtonState(BS::MAIN_DEFAULT, true);
    } else if (newState == SlotState::MESSAGE) {
        setButtonState(BS::MAIN_DEFAULT);
    } else if (isBonusState(newState)) {
        setButtonState(BS::BONUS, true);
    } else if (isBonusState(oldState) && newState == SlotState::MAIN_GAME) {
        setButtonState(BS::MAIN_DEFAULT, true);
    }
}

void GameButtonsPanel::onChangeText(uint32_t id, const std::optional<std::string>& shownName,
                                    const std::optional<std::string>& shownNumber,
                                    const std::optional<std::string>& rawName) {
    if (!isMachineReady() || id > QuibloButtons::BUTTON_ID_EXIT || !shownName) return;
    const std::string& name = *shownName;
    switch (id) {
        case QuibloButtons::BUTTON_ID_HELP: mInfoButton->setLabel(name); break;
        case QuibloButtons::BUTTON_ID_AUTOPLAY: mAutoPlayButton->setLabel(name); break;
        case QuibloButtons::BUTTON_ID_MAXBET: mMaxBetButton->setLabel(name); break;
        // One machine button serves as both bet and risk, and its raw name tells which. A raw name
        // of "RISK" becomes "risk" and selects MAIN_WIN; a name without it goes back to
        // MAIN_DEFAULT, unless info is wanted or the bonus set shows. While info is current or
        // next the whole report is skipped, label included, so that it can't pull the panel out of
        // info.
        case QuibloButtons::BUTTON_ID_BET: {
            if (mCurrentState == &BS::INFO || mNextState == &BS::INFO) break;
            std::string raw = rawName.value_or("");
            // The lambda takes an unsigned char because std::tolower is undefined for negative
            // values other than EOF.
            std::transform(raw.begin(), raw.end(), raw.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (raw.find("risk") != std::string::npos) {
                setButtonState(BS::MAIN_WIN);
                mRiskButton->setLabel(name);
            } else {
                if (!mIsNeedViewInfo && !mIsViewBonus) setButtonState(BS::MAIN_DEFAULT, mCurrentState == &BS::RISK);
                mBetButton->setLabel(name);
            }
            break;
        }
        case QuibloButtons::BUTTON_ID_START:
            mStartButton->setLabel(name);
            mStartSmallButton->setLabel(name);
            break;
        default:
            if (id <= QuibloButtons::BUTTON_ID_LINE9) {
                mActionButtons[id]->setLabel(name + " " + shownNumber.value_or(""));
            }
            break;
    }
}

void GameButtonsPanel::onChangeEnabled(uint32_t id, bool enabled) {
    if (!isMachineReady() || id > QuibloButtons::BUTTON_ID_EXIT) return;
    const auto it = mZantrvaEnabledButtons.find(id);
    if (it != mZantrvaEnabledButtons.end() && it->second == enabled) return;
    const bool money = mController && mController->hasMoney();
    switch (id) {
        // The info page is followed through the machine's help button. Help going disabled after
        // an info press is taken as the page opening, so the panel remembers its set and slides to
        // INFO. Help coming back enabled returns it to the remembered set.
        case QuibloButtons::BUTTON_ID_HELP:
            if (enabled) {
                if (mCurrentState == &BS::INFO && mStateBeforeHelp && mStateBeforeHelp != &BS::INFO) {
                    const ButtonState* back = mStateBeforeHelp;
                    mStateBeforeHelp = nullptr;
                    setButtonState(*back, true);
                }
            } else if (mIsNeedViewInfo && mCurrentState != &BS::INFO) {
                // Saved before the switch, which changes mCurrentState within the call when there
                // is no juggler.
                mStateBeforeHelp = mCurrentState;
                setButtonState(BS::INFO, true);
                mIsNeedViewInfo = false;
            }
            // Set after any switch above, since the refresh inside setButtonState still read the
            // old map entry for this id; the new one is stored after the switch statement.
            mInfoButton->setIsEnabled(enabled && !mZantrovaApi->isAutoPlay());
            break;
        case QuibloButtons::BUTTON_ID_AUTOPLAY: mAutoPlayButton->setIsEnabled(enabled && money); break;
        case QuibloButtons::BUTTON_ID_MAXBET: mMaxBetButton->setIsEnabled(enabled); break;
        case QuibloButtons::BUTTON_ID_BET:
            mBetButton->setIsEnabled(enabled);
            mRiskButton->setIsEnabled(enabled);
            break;
        case QuibloButtons::BUTTON_ID_START:
            mStartButton->setIsEnabled(enabled);
            mStartSmallButton->setIsEnabled(enabled);
            break;
        default:
            if (id <= QuibloButtons::BUTTON_ID_LINE9) mActionButtons[id]->setIsEnabled(enabled);
            break;
    }
    mZantrvaEnabledButtons[id] = enabled;
    if (id <= QuibloButtons::BUTTON_ID_LINE9) {
        // The lines button is usable while at least one line button is. An id not yet reported
        // counts as enabled here, unlike in reported: after a first report that id 0 is disabled,
        // ids 1 to 4 are still missing, so any is true.
        bool any = false;
        for (uint32_t i = 0; i < 5; ++i) {
            const auto r = mZantrvaEnabledButtons.find(i);
            any = any || r == mZantrvaEnabledButtons.end() || r->second;
        }
        mLinesEntry = any;
        mLinesButton->setIsEnabled(any && money);
    }
}

void GameButtonsPanel::onChangeCheckbox(uint32_t id, bool toggled) {
    if (!isMachineReady() || id != QuibloButtons::BUTTON_ID_AUTOPLAY) return;
    mAutoPlayButton->setCheck(toggled);
}

// Acts on downs alone. An info press just notes the wish in mIsNeedViewInfo; the switch waits
// until onChangeEnabled sees help go disabled. A start press withdraws the wish. The enabled test
// is needed because a disabled button reports its touches too.
void GameButtonsPanel::onClickGameButton(rt::DisplayObject& button, bool down) {
    if (!isMachineReady() || !down) return;
    if (&button == mInfoButton.get()) {
        if (mInfoButton->isEnabledButton() && mCurrentState != &BS::INFO && !mIsStartAnimation) mIsNeedViewInfo = true;
    } else if (&button == mStartButton.get()) {
        if (mIsNeedViewInfo && !mIsStartAnimation) mIsNeedViewInfo = false;
    }
}

// Steps to the next odd line count whose machine button is enabled: from 7 to 9, from 9 round to
// 1. Count n maps to LINE1 + (n - 1) / 2, so 5 gives LINE1 + 2. From an odd count, five tries test
// 1, 3, 5, 7 and 9 once each. From 0, n runs through 2, 4, 6 and 8, which are passed over, and the
// fifth try tests 1.
void GameButtonsPanel::changeLineCount() {
    if (!isMachineReady()) return;
    QuibloButtons& panel = *mZantrovaApi->getButtons();
    int n = (mController ? mController->getLastLineCount() : 0) + 2;
    if (n > 9) n = 1;
    for (int tries = 0; tries < 5; ++tries) {
        if (n % 2 == 1 && n >= 1 && n <= 9) {
            const auto id = static_cast<uint32_t>(QuibloButtons::BUTTON_ID_LINE1 + static_cast<uint32_t>((n - 1) / 2));
            if (panel.isEnabled(id)) {
                fakeClick(id);
                return;
            }
        }
        n += 2;
        if (n > 9) n = 1;
    }
}

void GameButtonsPanel::fakeClick(uint32_t id) {
    if (id > QuibloButtons::BUTTON_ID_EXIT || !isMachineReady()) return;
    mZantrovaApi->getButtons()->press(id);
    rt::EventLoop* loop = mLoop;
    if (!loop) return;
    loop->callLater(FAKE_CLICK_MS, mLife.bind([this, id] {
        // Tested again because the host can be detached during the delay.
        if (isMachineReady()) mZantrovaApi->getButtons()->release(id);
    }));
}

}  // namespace app
