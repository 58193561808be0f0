/*
 * Runs the lobby screen: it owns the main and windows layers, builds the lobby's parts in stages
 * and passes the controller's reports on to the panels, the windows and the slot host. The
 * constructor makes the controller and the host; the windows manager and the panels wait until the
 * view is on the stage. Reports can therefore arrive before their panel exists, so handlers check
 * for null, and balance and bonus time are kept and replayed by createPanels. From then on onFrame
 * settles what is visible from the host's current game id and the open windows.
 */
#include "app/view/MainPanelView.h"

#include <cmath>
#include <numbers>

#include "runtime/core/Stage.h"

#include "app/Assets.h"
#include "app/GameEvent.h"
#include "app/GoogleAnalytics.h"
#include "app/LocalDataManager.h"
#include "app/controller/SlotsPanelController.h"
#include "app/domain/AddCoinsData.h"
#include "app/domain/Errors.h"
#include "app/domain/FlashTournaments.h"
#include "app/domain/ResponseValues.h"
#include "app/domain/SocialUser.h"
#include "app/domain/UserAuth.h"
#include "app/domain/WinSpin.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/LobbyTapRoutes.h"
#include "app/view/MenuPanel.h"
#include "app/view/Preloader.h"
#include "app/view/SetGameListener.h"
#include "app/view/TopPanel.h"
#include "app/view/TournamentWindowsRule.h"
#include "app/view/Velmorin.h"
#include "app/view/elements/ViewUtils.h"
#include "app/view/layouts/LayoutsManager.h"
#include "app/view/tournament/TournamentPanel.h"
#include "app/view/windows/SettingWindow.h"
#include "app/view/windows/WindowsManager.h"
#include "app/view/windows/kinds/GameCoinsInfoWindowType.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"
#include "app/view/windows/native/RateManager.h"
#include "app/view/windows/native/rating/Achievement.h"
#include "app/view/windows/native/rating/GooglePlayGameServices.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/IZantrovaGame.h"
#include "app/view/zantrova/lobby/GameButtonsPanel.h"
#include "app/view/zantrova/lobby/SlotImagesManager.h"
#include "runtime/core/Trace.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/display/Image.h"
#include "runtime/render/GradientPainter.h"

namespace app {

namespace {
constexpr std::string_view kLobbyViewTrace = "lobby view";
}  // namespace

MainPanelView::MainPanelView(Velmorin& application, GameController::Services services) : mApplication(application) {
    setName("MainPanelView");
    // Shown when the loading screen goes or the first window opens.
    rt::Sprite::setVisible(false);
    LayoutsManager::getInstance().init(application.stage());
    // Cleared before the controller is built, because the controller may already call removeLoad
    // while it starts itself.
    isRemoverLoad = false;

    // Text 1 before the controller, which starts itself and shows text 2 as it logs in.
    if (const auto texts = LanguageManager::getInstance().getTexts()) application.setLoadText(texts->getLoadText(1));
    mLobby.buildController(*this, std::move(services));
    // Comes after the controller, whose math socket the host uses. There may be no host
    // afterwards, which is why its uses below are guarded.
    mLobby.buildSlotHost(application, *this, SLOT_Y);
    if (AndroidZantrovaApi* host = mLobby.host())
        mLowCreditListener = rt::listen(*host, IZantrovaGame::LOW_CREDIT_EVENT, [this](rt::Event&) { onLowCredit(); });

    mMainSprite = std::make_shared<rt::Sprite>();
    mMainSprite->setName("mainSprite");
    addChild(mMainSprite);
    // Added after the main layer, so windows are drawn above the panels and the background.
    mWindowsSprite = std::make_shared<rt::Sprite>();
    mWindowsSprite->setName("windowsSprite");
    addChild(mWindowsSprite);
    mAddedListener = rt::listen(*this, rt::DisplayEvents::ADDED_TO_STAGE, [this](rt::Event&) { onAddedToStage(); });

    // The device's back key, ahead of listeners of the default priority.
    mKeyListener = rt::listen(
        application.stage(), rt::Stage::KEY_DOWN, [this](rt::Event& e) { onKeyDown(e); }, 1);

    mGameServices = std::make_unique<GooglePlayGameServices>(application.gameServices(), application.loop(),
                                                             application.gameServicesIds());
    // On the desktop the game services' screens are windows of the lobby.
    if (auto* desktop = dynamic_cast<rt::DesktopGameServices*>(application.gameServices().get())) {
        // Called when a game services screen is to be shown. A request that comes before the
        // windows manager exists is dropped.
        desktop->setPresenter([this](const rt::GameServicesScreen& screen) {
            if (!mLobby.windows()) return;
            std::string board;
            const int32_t slot = mGameServices->getSlotIdOfLeaderBoard(screen.leaderboard.leaderboardId);
            // The slot id indexes the name table. An id outside it, such as -1, leaves the board
            // name empty instead of reading past the table.
            if (slot >= 0 && slot < static_cast<int32_t>(SlotsPanelController::SLOTS_NAMES.size()))
                board = std::string(SlotsPanelController::SLOTS_NAMES[static_cast<size_t>(slot)]);
            mLobby.windows()->createLeaderBoardWindow(screen, board);
        });
    }

    // While this is false, setClientId does not reopen the stored machine; onActivate sets it.
    isActivate = false;
    // Registered at the end, when the controller and the game services that the callbacks use
    // exist.
    application.addRuntimeListener(this);
    GoogleAnalytics::sendScreenView(GoogleAnalytics::MENU);
}

// The application holds a plain pointer to this view, so it is taken back before the members are
// destroyed.
MainPanelView::~MainPanelView() { mApplication.removeRuntimeListener(this); }

// The windows manager comes first and the panels last, because createPanels ends with a frame pass
// that uses the windows, the host and the panels together. The background and the panels are each
// built once, even if the view is added to the stage again.
void MainPanelView::onAddedToStage() {
    mLobby.buildWindows(mApplication, *this, mMainSprite, mWindowsSprite);
    createBackground();
    // The slot clip at the bottom of the classic layer, hidden until a machine runs.
    mLobby.hostPlace().place(mApplication.classicStage());
    createPanels();
}

// ---------------------------------------------------------------- panels

void MainPanelView::createBackground() {
    if (mIsCreatingBg) return;
    const LayoutsManager& layouts = LayoutsManager::getInstance();
    // This return and the one on a null texture leave mIsCreatingBg false, so a later call can
    // still build the background.
    if (!layouts.isInitLayout()) return;
    // The size also sets the gradient's offset: on a 1600 x 900 screen the last argument of the
    // gradient box is -8 * 900 / 1600 = -4.5.
    const double width = layouts.getLayout().getWight(), height = layouts.getLayout().getHeight();
    // One 16 x 16 radial gradient stretched over the screen: light blue in the middle.
    const rt::TexturePtr texture = ViewUtils::CreateGradientTexture(
        BACKGROUND_TEXTURE_SIZE, BACKGROUND_TEXTURE_SIZE, "radial", {BACKGROUND_INNER_COLOR, BACKGROUND_OUTER_COLOR},
        {1, 1}, {0, 255},
        rt::GradientPainter::createGradientBox(BACKGROUND_TEXTURE_SIZE, BACKGROUND_TEXTURE_SIZE, std::numbers::pi / 2,
                                               0, -8 * height / width));
    if (!texture) return;
    mIsCreatingBg = true;
    auto background = std::make_shared<rt::Image>(texture);
    background->setName("background");
    // Without this the image, which covers the whole screen, could become the target of taps meant
    // for the lobby.
    background->setTouchable(false);
    background->setWidth(width);
    // The width is used for the height too, so the image is square. At 1600 x 900 it is 1600 high
    // and runs 700 past the bottom edge.
    background->setHeight(width);
    // Index 0 keeps it beneath the panels, whichever was added first.
    mMainSprite->addChildAt(background, 0);
}

void MainPanelView::createPanels() {
    // The panels exist from here on, so the code below uses them unchecked. Returning when they
    // existed already also avoids replaying the data and replacing the listeners.
    if (!mLobby.buildPanels(mApplication, *this, *mMainSprite)) return;
    if (AndroidZantrovaApi* host = mLobby.host()) {
        // The running machine's own sound switch follows the stored mute.
        host->setMute(Assets::getInstance().getMute());
        mChangeSlotListener = rt::listen(*host, GameEvent::CHANGE_SLOT, [this](rt::Event& e) {
            // The cast gives null unless the data is exactly an int32_t, and such an event is
            // ignored.
            const auto* id = std::any_cast<int32_t>(&e.data);
            if (id) onChangeSlot(*id);
        });
    }
    attachFrame();
    mTapListener = rt::listen(*this, rt::DisplayEvents::TRIGGERED, [this](rt::Event& e) { onLobbyTap(e); });
    // Balance, bonus time and slots may have been reported before there was a panel to show them,
    // so what was kept is shown now.
    if (mCredit) mLobby.top()->setMoneyInPanel(std::to_string(*mCredit));
    if (mBonusTime) mLobby.top()->setBonusTime(*mBonusTime);
    if (const auto& slots = mLobby.controller()->getSlots()) {
        mLobby.menu()->setData(&*slots);
        mLobby.menu()->refreshHelpText();
    }
    // Settles visibility at once instead of leaving the new panels in their initial state until
    // the next frame event.
    onFrame();
}

// Called from createPanels and from onActivate; the check keeps the second call from attaching
// again while the listener is alive. onDeactivate resets it.
void MainPanelView::attachFrame() {
    if (!mFrameListener.active())
        mFrameListener = rt::listen(mApplication.gpu(), rt::GpuRuntime::ENTER_FRAME, [this](rt::Event&) { onFrame(); });
}

// Works out one frame from its inputs alone and touches nothing. With a window open over a running
// machine, the machine, its column and the menu are all hidden. An unset idleMode means that the
// device's current mode is left as it is.
MainPanelView::FrameDecision MainPanelView::decideFrame(const FrameInputs& in) {
    FrameDecision d;
    d.slotShown = !in.windowOpen && in.slotId != IZantrovaApi::CHOOSE;
    d.columnVisible = d.slotShown;
    d.tournamentVisible = d.slotShown && in.hasTournaments;
    d.menuVisible = in.slotId == IZantrovaApi::CHOOSE;
    // Sleep is decided again only when auto play or the slot state differs from the values last
    // taken over; states are compared by pointer. If auto play goes from off to on in a shown
    // machine, takeOver is set and idleMode becomes KeepAwake. A change behind an open window
    // waits until the machine is shown again.
    if (d.slotShown && (in.autoPlay != in.lastAutoPlay || in.slotState != in.lastSlotState)) {
        d.takeOver = true;
        const bool awake = in.autoPlay || (in.slotState && SlotState::isNeedNotSleep(in.slotId, *in.slotState));
        d.idleMode = awake ? rt::Application::IdleMode::KeepAwake : rt::Application::IdleMode::Normal;
    } else if (in.slotId == IZantrovaApi::CHOOSE) {
        d.idleMode = rt::Application::IdleMode::Normal;
    }
    return d;
}

// Collects the inputs, lets decideFrame judge them and applies the result. Since this runs on each
// frame event, a visibility set elsewhere for these parts lasts until the next pass.
void MainPanelView::onFrame() {
    FrameInputs in;
    in.windowOpen = mLobby.windows() && mLobby.windows()->isViewWindows();
    in.slotId = getSlotId();
    in.autoPlay = mLobby.host() && mLobby.host()->isAutoPlay();
    in.slotState = mLobby.controller() ? &mLobby.controller()->getSlotState() : nullptr;
    in.hasTournaments = mLobby.controller() && mLobby.controller()->getFlashTournaments() != nullptr;
    in.lastAutoPlay = mIsAutoPlay;
    in.lastSlotState = mSlotState;
    const FrameDecision d = decideFrame(in);
    if (mLobby.host() && mLobby.host()->visible() != d.slotShown) mLobby.host()->setVisible(d.slotShown);
    if (mLobby.gameButtons()) mLobby.gameButtons()->setVisible(d.columnVisible);
    if (mLobby.menu()) mLobby.menu()->setVisible(d.menuVisible);
    if (mLobby.tournament()) mLobby.tournament()->setVisible(d.tournamentVisible);
    // The last values move on only when the decision used them; storing them at every frame would
    // lose a change made while a window hid the machine.
    if (d.takeOver) {
        mIsAutoPlay = in.autoPlay;
        mSlotState = in.slotState;
    }
    rt::Application& app = mApplication.application();
    // Compared with the mode in force, so the system is called only when something changes.
    if (d.idleMode && *d.idleMode != app.systemIdleMode()) app.setSystemIdleMode(*d.idleMode);

    // The touch order and the socket check below both need the windows manager.
    if (!mLobby.windows()) return;
    // Only the newest window takes touches, whatever moved a container meanwhile.
    mLobby.windows()->refreshTouchableWindows();
    const int64_t now = static_cast<int64_t>(mApplication.loop().clock().wallMs() / 1000);
    if (mLobby.controller() && socketWatchdog(mLobby.controller()->isInitUser(),
                                              mLobby.controller()->isSocketConnected(), now, mLastNotLoginTime))
        showErrorWindow(true);
}

// Says when a lost socket should be reported; the caller keeps the stamp. If the socket was last
// seen at second 100, second 105 is still within the limit and second 106 returns true and clears
// the stamp. A stamp of 0 means disarmed.
bool MainPanelView::socketWatchdog(bool loggedIn, bool socketConnected, int64_t nowSeconds, int64_t& stamp) {
    // Time before login also renews the stamp, so a slow login does not count as a lost socket.
    if (!loggedIn || socketConnected) {
        stamp = nowSeconds;
        return false;
    }
    // Once, 5 s after the socket was last seen, and not again until it is seen again.
    if (stamp > 0 && nowSeconds - stamp > SOCKET_LOST_SECONDS) {
        stamp = 0;
        return true;
    }
    return false;
}

// Runs on the host's CHANGE_SLOT event, and so also when goToMainMenu leaves a machine. The help
// line is filled for the list and emptied for a machine.
void MainPanelView::onChangeSlot(int32_t id) {
    if (mLobby.top()) mLobby.top()->setStatePanel(id != IZantrovaApi::CHOOSE);
    if (id == IZantrovaApi::CHOOSE) {
        if (mLobby.menu()) mLobby.menu()->refreshHelpText();
    } else if (mLobby.menu()) {
        mLobby.menu()->cleanHelpPanel();
    }
    // Back to the list, or another machine than the previous one.
    if (mLobby.gameButtons() && (id == IZantrovaApi::CHOOSE || id != mShownSlot)) mLobby.gameButtons()->reset();
    // Back at the list the tournament panel keeps the last machine's id.
    if (mLobby.tournament() && id != IZantrovaApi::CHOOSE) mLobby.tournament()->setCurrentSlotId(id);
    // Stored last, because the comparison above needs the previous id. Starting machine 3 again
    // while 3 is the shown one leaves the column alone; going through the list in between resets
    // it.
    mShownSlot = id;
}

// Receives the taps of the whole view and looks up the button by the event's target. The click
// sound also plays for a target without a route.
void MainPanelView::onLobbyTap(rt::Event& event) {
    if (!mLobby.controller()) return;
    // Once there is a windows manager, an open window or a lost socket blocks the lobby's buttons.
    // Before that, taps are routed with no such check.
    const bool routed =
        !mLobby.windows() || (!mLobby.windows()->isViewWindows() && mLobby.controller()->isSocketConnected());
    const auto* target = dynamic_cast<const rt::DisplayObject*>(event.target);
    if (routed && target) {
        Assets::getInstance().playClickSound();
        if (const LobbyTapRoute* route = findLobbyTapRoute(*target, mLobby.top(), mLobby.menu()))
            runLobbyTapRoute(*route, LobbyTapScope{*mLobby.controller(), mLobby.windows(), mLobby.top(), mLobby.menu(),
                                                   mLobby.host(), *this, mGameServices.get()});
    }
    // A tap while the app socket is down after login brings the error window at once.
    if (mLobby.windows() && mLobby.controller()->isInitUser() && !mLobby.controller()->isSocketConnected()) {
        showErrorWindow(true);
    }
}

IZantrovaApi* MainPanelView::slotHost() const { return mLobby.host(); }

void MainPanelView::onLowCredit() {
    if (mLobby.windows()) mLobby.controller()->createLowCreditWindow(mLobby.windows());
}

// ---------------------------------------------------------------- activation

void MainPanelView::onDeactivate() {
    rt::traceInfo(kLobbyViewTrace, "onDeactivate");
    rt::Application& app = mApplication.application();
    // Done here because the frame pass, which otherwise sets the idle mode, is detached below.
    if (app.systemIdleMode() != rt::Application::IdleMode::Normal)
        app.setSystemIdleMode(rt::Application::IdleMode::Normal);
    if (mLobby.host()) {
        // setClientId reads this id back after the next activation to reopen the machine.
        LocalDataManager::save(LocalDataManager::KEY_CURRENT_GAME_ID, rt::Value(mLobby.host()->getCurrentGameId()));
        mLobby.host()->setAutoPlay(false);
    }
    mLobby.controller()->stop();
    mLobby.controller()->closeConnection();
    if (mLobby.top()) mLobby.top()->setBonusTimerView(false);
    if (mLobby.windows()) mLobby.windows()->createSynchronizationWindow(SynchronizationWindowType::SERVER_INIT);
    // Without frames the socket check stays quiet while the connection is closed on purpose.
    mFrameListener.reset();
}

void MainPanelView::onActivate() {
    rt::traceInfo(kLobbyViewTrace, "onActivate");
    // Lets the next setClientId reopen the stored machine, once.
    isActivate = true;
    // Disarms the socket check, so the time spent inactive is not taken for a lost socket. It arms
    // again when the socket is seen connected or the player is seen not logged in.
    mLastNotLoginTime = 0;
    mLobby.controller()->start();
    if (mLobby.host() && mLobby.host()->getCurrentGameId() != IZantrovaApi::CHOOSE) {
        mLobby.host()->setVisible(true);
        mLobby.controller()->setStatusReconnectMessage(true);
    }
    if (mLobby.gameButtons()) {
        // Hidden until a frame finds a machine shown with no window over it.
        mLobby.gameButtons()->reset();
        mLobby.gameButtons()->setVisible(false);
    }
    // Attached again once the panels exist; before that createPanels attaches it.
    if (mLobby.top()) attachFrame();
}

// ---------------------------------------------------------------- login and account

void MainPanelView::onKeyDown(rt::Event& e) {
    const auto* key = e.dataAs<rt::KeyPress>();
    // A key press that another listener has already claimed is left alone, as is any key but back.
    if (e.defaultPrevented || !key || key->keyCode != rt::Stage::KEY_BACK) return;
    // An open window takes the key first, then a running machine. At the bare list the event stays
    // unprevented.
    if (onBackKey()) {
        e.preventDefault();
    } else if (mLobby.host() && mLobby.host()->getCurrentGameId() != IZantrovaApi::CHOOSE) {
        e.preventDefault();
        goToMainMenu();
    }
}

// Returns true whenever a window was open, whatever its rules did with the key, so one press
// cannot close a window and leave the machine too.
bool MainPanelView::onBackKey() {
    if (!mLobby.windows() || !mLobby.windows()->isViewWindows()) return false;
    mLobby.windows()->doBackButtonRules();
    return true;
}

// Called when the balance, a duplicate session or a login error arrives. The first part succeeds
// once and is put off while a window is open; the part after it runs on each call.
void MainPanelView::removeLoad() {
    if (!isRemoverLoad && !(mLobby.windows() && mLobby.windows()->isViewWindows())) {
        setVisible(true);
        isRemoverLoad = true;
        mApplication.removeLoadBitmap();
        if (mLobby.windows()) mLobby.windows()->removeBackground();
    }
    // The controller may report before its constructor has returned.
    if (!mLobby.controller()) return;
    mLobby.controller()->showWindows();
    mLobby.controller()->showNews();
    mLobby.controller()->showFriendBonusAfterSocialLogin();
    mLobby.controller()->showSocialLoginResultWindow();
    // Both outcomes reach onLoginRating: a sign-in with the player's id, a failure with none.
    mGameServices->signIn([this](const std::optional<std::string>& id) { onLoginRating(id); },
                          [this] { onLoginRating(std::nullopt); });
}

void MainPanelView::onLoginRating(const std::optional<std::string>& playerId) {
    if (mLobby.controller()) mLobby.controller()->setRatingPlayerId(playerId);
}

void MainPanelView::changeMoney(const AddCoinsData* data) {
    if (data == nullptr) return;
    // Kept even without a top panel, so createPanels can show it later.
    mCredit = data->couinsInBalance;
    if (mLobby.top()) mLobby.top()->setMoneyInPanel(std::to_string(data->couinsInBalance));
    rt::traceInfo(kLobbyViewTrace, "changeMoney " + std::to_string(data->couinsInBalance) +
                                       (data->isBonus ? " bonus" : "") + (data->isOffer ? " offer" : ""));
    removeLoad();
    // Comes after removeLoad, which skips taking down the loading screen while a window is open.
    if (data->isOffer && mLobby.windows()) mLobby.windows()->createInfoWindow(InfoWindowType::OFFER_SUCCESS, *this);
}

// Hands the login's ids and the math server's address to the host, then reopens the stored machine
// if this is the first login since activation.
void MainPanelView::setClientId(int32_t terminalId, const std::string& userId) {
    mClientId = terminalId;
    rt::traceInfo(kLobbyViewTrace, "setClientId " + std::to_string(terminalId) + " " + userId);
    if (!mLobby.host() || !mLobby.controller()) return;
    mLobby.host()->setClientId(terminalId, userId, mLobby.controller()->getMathServerIp(),
                               mLobby.controller()->getMathServerPort());
    if (isActivate) {
        // Cleared before the start, so a later login in the same session does not switch machines.
        isActivate = false;
        // A stored file is outside input: anything but a machine's id means the list.
        const std::optional<int64_t> stored =
            ResponseValues::readWholeNumber(LocalDataManager::load(LocalDataManager::KEY_CURRENT_GAME_ID));
        // The round trip through int32_t rejects values that do not fit: 4294967299 would become
        // 3, a plausible machine, but no longer equals the stored number and so counts as the
        // list.
        const int32_t id = stored && *stored == static_cast<int32_t>(*stored) &&
                                   mLobby.host()->isValidGameId(static_cast<int32_t>(*stored))
                               ? static_cast<int32_t>(*stored)
                               : IZantrovaApi::CHOOSE;
        if (id != IZantrovaApi::CHOOSE) mLobby.host()->setGameWithId(id, mLobby.controller()->getSlotsUrl(id));
    }
}

// The machine is left through the host directly, so unlike goToMainMenu this does not overwrite
// the stored machine id.
void MainPanelView::duplicateOpen() {
    rt::traceInfo(kLobbyViewTrace, "duplicateOpen");
    removeLoad();
    if (mLobby.windows()) mLobby.windows()->createDuplicateWindow();
    if (mLobby.host()) mLobby.host()->setGameWithId(IZantrovaApi::CHOOSE);
}

void MainPanelView::showErrorWindow(bool isServerError) {
    rt::traceInfo(kLobbyViewTrace, std::string("showErrorWindow ") + (isServerError ? "server" : "no internet"));
    // An error window already shown makes further calls do nothing, so the frame check and a tap
    // may both report the same loss.
    if (!mLobby.windows() || mLobby.windows()->isViewErrorWindows()) return;
    // The machine is left first, which also overwrites the stored machine id.
    goToMainMenu();
    if (!isServerError) mLobby.windows()->closeSynchronizationWindow();
    mLobby.windows()->closeNotInternetWindows();
    mLobby.windows()->createErrorWindow(isServerError);
}

void MainPanelView::setBonusTime(int32_t seconds) {
    mBonusTime = seconds;
    if (mLobby.top()) mLobby.top()->setBonusTime(seconds);
}

void MainPanelView::authorized(const UserAuth& auth) {
    rt::traceInfo(kLobbyViewTrace, "authorized " + auth.userId.value_or("") +
                                       (auth.isGuest() ? " guest" : " " + auth.socialId.value_or("")));
    if (mLobby.top() && mLobby.controller()) {
        mLobby.top()->authorized(&auth, mLobby.controller()->getSocialUser(),
                                 mLobby.controller()->getUserCustomAvatarUrl());
    }
    if (mLobby.windows())
        if (SettingWindow* w = mLobby.windows()->getCurrentSettingWindow()) w->setUser(auth);
    if (!mLobby.controller()) return;
    const std::string userId = auth.userId.value_or("");
    // Created at the first authorization, because it needs the user's id; later logins give the
    // same object the new user. Until then rateApp does nothing.
    if (!mRateManager) {
        mRateManager = std::make_unique<RateManager>(
            userId, mLobby.controller()->getIosVersion(), mApplication.device().language(),
            GameController::getVersion(), mApplication.loop().clock(), [] { Preloader::setFullScreenButtonsState(); });
    } else {
        mRateManager->init(userId, mLobby.controller()->getIosVersion(), mApplication.device().language());
    }
}

void MainPanelView::error(const Errors& kind) {
    rt::traceInfo(kLobbyViewTrace, "error " + kind.getParameter());
    removeLoad();
    if (!mLobby.windows()) return;
    // The kind is recognised by the constant's address, so a copy of SOCIAL_LOGIN_ERROR would get
    // the guest login window.
    mLobby.windows()->createInfoWindow(&kind == &Errors::SOCIAL_LOGIN_ERROR ? InfoWindowType::SOCIAL_LOGIN_ERROR_TYPE
                                                                            : InfoWindowType::GUEST_LOGIN_ERROR_TYPE,
                                       *this);
}

void MainPanelView::changeSocialUser(const UserAuth* auth) {
    rt::traceInfo(kLobbyViewTrace, std::string("changeSocialUser") + (auth ? " " + auth->userId.value_or("") : ""));
    // The save runs on a copy, since the account passed in is const, and before the connection is
    // restarted. With null the stored account is not written, but the restart still happens.
    if (auth) UserAuth(*auth).save();
    if (!mLobby.controller()) return;
    mLobby.controller()->closeConnection();
    mLobby.controller()->start();
}

void MainPanelView::showBonusAnimation(const std::string& text) {
    rt::traceInfo(kLobbyViewTrace, "showBonusAnimation " + text);
    if (mLobby.top()) mLobby.top()->showBonusAnimation(text);
}

void MainPanelView::changeSaleLabelVisible(bool visible) {
    const rt::Image* label = mLobby.top() ? mLobby.top()->getSaleLabel() : nullptr;
    // Reads the label before it is changed below, so the buy windows are reopened only when the
    // label goes from shown to hidden. A second false in a row finds it hidden and does nothing
    // more.
    if (label && label->visible() && !visible && mLobby.windows() && mLobby.controller())
        mLobby.controller()->reopensBuyWindows(*mLobby.windows());
    mSaleLabel = visible;
    if (mLobby.top() && mLobby.top()->getSaleLabel()) mLobby.top()->getSaleLabel()->setVisible(visible);
}

// ---------------------------------------------------------------- screen

void MainPanelView::preparingToScreen() {
    if (mLobby.menu()) mLobby.menu()->preparingToScreen();
}

void MainPanelView::setVisible(bool visible) { rt::Sprite::setVisible(visible); }

// ---------------------------------------------------------------- slots and menu

void MainPanelView::goToMainMenu() {
    if (mLobby.host() && mLobby.host()->getCurrentGameId() != IZantrovaApi::CHOOSE) {
        // The slot change sets the panel state and resets the column.
        mLobby.host()->setGameWithId(IZantrovaApi::CHOOSE);
    } else {
        // With no machine running this branch makes the reset itself instead of relying on a slot
        // change.
        if (mLobby.top()) mLobby.top()->setStatePanel(false);
        if (mLobby.gameButtons()) mLobby.gameButtons()->reset();
    }
    if (mLobby.host()) mLobby.host()->setVisible(false);
    if (mLobby.gameButtons()) mLobby.gameButtons()->setVisible(false);
    if (mLobby.tournament()) mLobby.tournament()->setVisible(false);
    if (mLobby.menu()) {
        mLobby.menu()->setVisible(true);
        // Once shown: a hidden menu takes no tip, and the line was emptied when the slot started.
        mLobby.menu()->refreshHelpText();
    }
    if (mLobby.controller()) mLobby.controller()->setStatusReconnectMessage(false);
    LocalDataManager::save(LocalDataManager::KEY_CURRENT_GAME_ID, rt::Value(-1));
}

void MainPanelView::goToSlot(int32_t hostSlotId) {
    // An unknown id and the machine already running are both ignored.
    if (!mLobby.host() || !mLobby.controller() || !mLobby.host()->isValidGameId(hostSlotId) ||
        hostSlotId == mLobby.host()->getCurrentGameId())
        return;
    rt::traceInfo(kLobbyViewTrace, "goToSlot " + std::to_string(hostSlotId));
    // A downloaded title opens the download window through its listener.
    auto listener = std::make_unique<SetGameListener>(
        [this](int, int) {
            if (mLobby.menu()) mLobby.menu()->cleanHelpPanel();
        },
        mLobby.windows());
    // The host gets a plain pointer while this function still owns the listener; the check below
    // decides whether it has to outlive the call.
    mLobby.host()->setGameWithId(hostSlotId, mLobby.controller()->getSlotsUrl(hostSlotId), listener.get());
    // Only a load under way keeps reporting to its listener; a built-in start has called it
    // already, and a start the host turned down leaves the earlier load its own.
    if (mLobby.host()->reportsTo(listener.get())) {
        // The host must drop the earlier listener before the assignment destroys it, or it would
        // keep a dangling pointer.
        if (mSetGameListener) mLobby.host()->forgetListener(mSetGameListener.get());
        mSetGameListener = std::move(listener);
    }
    GoogleAnalytics::sendScreenView(std::string(GoogleAnalytics::SLOT) +
                                    std::string(SlotsPanelController::SLOTS_NAMES[static_cast<size_t>(hostSlotId)]));
    GoogleAnalytics::sendEvent("click", GoogleAnalytics::START_SLOT);
}

void MainPanelView::setAutoPlay(bool on) {
    if (mLobby.host()) mLobby.host()->setAutoPlay(on);
}

void MainPanelView::setSlotsArray(const std::vector<SlotData>& slots) {
    mSlotCount = slots.size();
    // Without a menu nothing is lost: createPanels takes the slots from the controller when it
    // builds one.
    if (!mLobby.menu()) return;
    mLobby.menu()->setData(&slots);
    mLobby.menu()->refreshHelpText();
}

void MainPanelView::refreshOfferInfo() {
    if (mLobby.menu()) mLobby.menu()->refreshOfferButton();
}

// A lobby without a host reads as standing at the list.
int32_t MainPanelView::getSlotId() const {
    return mLobby.host() ? mLobby.host()->getCurrentGameId() : IZantrovaApi::CHOOSE;
}

void MainPanelView::setZantrovaMute(bool mute) {
    if (mLobby.host()) mLobby.host()->setMute(mute);
}

void MainPanelView::setSlotsVisible(bool listVisible) {
    // Until the next frame, which decides both again.
    if (mLobby.menu()) mLobby.menu()->setVisible(listVisible);
    if (mLobby.host()) mLobby.host()->setVisible(!listVisible);
}

// A built-in machine is active whatever the version; a downloaded one has to be on the device in
// the version asked for.
bool MainPanelView::isActiveGame(int32_t slotId, const std::string& version) {
    if (!mLobby.host()) return false;
    return mLobby.host()->isInternalGame(slotId) || mLobby.host()->isLoadedGameToDevice(slotId, version);
}

void MainPanelView::onSlotDownloadStateChange(int id, bool downloaded) {
    rt::traceInfo(kLobbyViewTrace,
                  "onSlotDownloadStateChange " + std::to_string(id) + (downloaded ? " true" : " false"));
    if (mLobby.menu()) mLobby.menu()->cleanListHash();
    if (mLobby.slotImages()) mLobby.slotImages()->setIsDownloaded(id, downloaded);
}

// ---------------------------------------------------------------- tournaments, rating, game services

bool MainPanelView::isViewActiveTournamentPanel() const {
    return mLobby.tournament() && mLobby.tournament()->getVisible() &&
           mLobby.tournament()->isCurrentTournamentStarted();
}

void MainPanelView::goToFirstTournamentMenuPage() {
    // Leaves the machine first, so the menu is visible when its page changes.
    if (getSlotId() != IZantrovaApi::CHOOSE) goToMainMenu();
    if (mLobby.menu()) mLobby.menu()->goToFirstTournamentMenuPage();
}

void MainPanelView::showTournamentWindows(FlashTournaments& tournaments) {
    // Before the loading screen is gone the call is dropped, not kept for later.
    if (!isRemoverLoad || !mLobby.windows() || !mLobby.controller()) return;
    TournamentWindowsRule::apply(tournaments, getSlotId(), mLobby.controller()->getUserId(), *mLobby.windows());
}

// rateNow comes before force and skips the window. Otherwise auto play holds the window back
// unless it is forced; mIsAutoPlay is the value last taken over by onFrame, not the host's current
// one.
void MainPanelView::rateApp(bool force, bool rateNow) {
    if (!mRateManager) return;
    if (rateNow) {
        mRateManager->rate();
    } else if (force || !mIsAutoPlay) {
        mRateManager->showRateWindow(force);
    }
}

void MainPanelView::onWinSpin(const WinSpin& win) {
    mGameServices->addScore(mLobby.host() ? mLobby.host()->getCurrentGameId() : IZantrovaApi::CHOOSE, win.win);
}

void MainPanelView::showGeneralGameCenter() { mGameServices->showLeaderBoard(std::string()); }

void MainPanelView::setUserAvatar(const std::string& url) {
    rt::traceInfo(kLobbyViewTrace, "setUserAvatar " + url);
    if (!mLobby.controller()) return;
    // The server decides: only a reply that set the icon changes the pictures.
    mLobby.controller()->setUserAvatar(
        url.empty() ? std::nullopt : std::optional<std::string>(url), [this](const rt::Value& reply) {
            const rt::Value& set = reply.get("icon_set");
            // The reply has to carry the text "true"; a boolean true does not count, and neither
            // does a reply without icon_id.
            if (!set.isString() || set.asString() != "true" || !reply.has("icon_id")) return;
            // Set before showAvatar, which asks the controller for the avatar's address.
            mLobby.controller()->setCustomAvatarId(ResponseValues::toInt(reply.get("icon_id")));
            showAvatar();
        });
}

void MainPanelView::showAvatar() {
    // The custom avatar; without one the social photos (small on the panel, big in the
    // settings); else none.
    std::optional<std::string> small = mLobby.controller()->getUserCustomAvatarUrl();
    std::optional<std::string> big = small;
    if (!small) {
        const SocialUser* social = mLobby.controller()->getSocialUser();
        // Only the small photo's address is checked, and the big one is taken along with it. If
        // the check fails, both stay empty.
        if (social && SocialUser::isURLValid(social->photoSmallUrl)) {
            small = social->photoSmallUrl;
            big = social->photoBigUrl;
        }
    }
    if (mLobby.top()) mLobby.top()->setUserAvatar(small);
    // The settings are updated only while their window is open, and a missing picture is passed as
    // empty text.
    if (mLobby.windows())
        if (SettingWindow* w = mLobby.windows()->getCurrentSettingWindow()) w->setUserAvatar(big.value_or(""));
}

void MainPanelView::incrementalAchievement(const Achievement* achievement, int32_t count) {
    mGameServices->incrementalAchievement(achievement, count);
}

void MainPanelView::setSetAchievementHistory(const Achievement* achievement, int32_t steps) {
    mGameServices->setSetAchievementHistory(achievement, steps);
}

}  // namespace app
