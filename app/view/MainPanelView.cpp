#include "app/view/MainPanelView.h"

#include <cmath>
#include <numbers>

#include "runtime/core/Stage.h"
#include "runtime/services/WebView.h"

#include "app/Assets.h"
#include "app/GameEvent.h"
#include "app/GoogleAnalytics.h"
#include "app/LocalDataManager.h"
#include "app/controller/DesktopMailManager.h"
#include "app/controller/SlotsPanelController.h"
#include "app/controller/SocialSettings.h"
#include "app/domain/AddCoinsData.h"
#include "app/domain/Errors.h"
#include "app/domain/FlashTournaments.h"
#include "app/domain/ResponseValues.h"
#include "app/domain/SocialUser.h"
#include "app/domain/StartWindowsArray.h"
#include "app/domain/UserAuth.h"
#include "app/domain/WinSpin.h"
#include "app/localisation/LanguageManager.h"
#include "app/localisation/LinkAction.h"
#include "app/log/Log.h"
#include "app/view/GameControllerPanelSources.h"
#include "app/view/MenuPanel.h"
#include "app/view/Preloader.h"
#include "app/view/SetGameListener.h"
#include "app/view/SlotMachines.h"
#include "app/view/TopPanel.h"
#include "app/view/Velmorin.h"
#include "app/view/elements/AvatarLoader.h"
#include "app/view/elements/ViewUtils.h"
#include "app/view/elements/WebPictureLoader.h"
#include "app/view/layouts/LayoutsManager.h"
#include "app/view/tournament/TournamentPanel.h"
#include "app/view/windows/SettingWindow.h"
#include "app/view/windows/WindowsManager.h"
#include "app/view/windows/kinds/GameCoinsInfoWindowType.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/kinds/SocialChoiceWindowType.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"
#include "app/view/windows/native/RateManager.h"
#include "app/view/windows/native/rating/Achievement.h"
#include "app/view/windows/native/rating/GooglePlayGameServices.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/IZantrovaGame.h"
#include "app/view/zantrova/SlotModuleStore.h"
#include "app/view/zantrova/lobby/GameButtonsPanel.h"
#include "app/view/zantrova/lobby/SlotImagesManager.h"
#include "runtime/core/Trace.h"
#include "runtime/crypto/Ed25519.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/display/Image.h"
#include "runtime/render/GradientPainter.h"
#include "runtime/services/UrlOpener.h"

namespace app {

namespace {
constexpr std::string_view kChannel = "lobby view";
}  // namespace

MainPanelView::MainPanelView(Velmorin& application, GameController::Services services) : mApplication(application) {
    setName("MainPanelView");
    // Shown when the loading screen goes or the first window opens.
    rt::Sprite::setVisible(false);
    LayoutsManager::getInstance().init(application.stage());
    isRemoverLoad = false;

    // Text 1 before the controller, which starts itself and shows text 2 as it logs in.
    if (const auto texts = LanguageManager::getInstance().getTexts()) application.setLoadText(texts->getLoadText(1));
    mGameController = std::make_unique<GameController>(*this, std::move(services));

    if (application.hasSlotArt()) {
        mZantrovaApiOwned = std::make_unique<AndroidZantrovaApi>(
            SlotContext{application.loop(), application.pulse(), application.library(), &application.mixer(),
                        &application.application(), nullptr},
            [] {}, &mGameController->getMathSocket(), this);
        mZantrovaApi = mZantrovaApiOwned.get();
        SlotMachines::registerBuiltIn(*mZantrovaApiOwned);
        // Downloaded titles: data-only modules played by the built-in families' code.
        if (auto key = rt::Ed25519::keyFromHex(application.modulesPublicKey())) {
            mZantrovaApiOwned->setModuleSupport(
                &application.http(), std::make_shared<SlotModuleStore>(application.modulesDir(), *key,
                                                                       SlotMachines::known(application.library())));
            SlotMachines::registerFamilies(*mZantrovaApiOwned);
        } else {
            rt::traceWarning(kChannel, "no usable modules.public_key: downloaded machines cannot start");
        }
        const LayoutsManager& layouts = LayoutsManager::getInstance();
        const double scale = layouts.isInitLayout() ? layouts.getLayout().getScale() : 1.0;
        mZantrovaApi->setScaleX(scale);
        mZantrovaApi->setScaleY(scale);
        mZantrovaApi->setVisible(false);
        mZantrovaApi->setX(0);
        mZantrovaApi->setY(SLOT_Y * scale);
        mLowCreditListener =
            mZantrovaApi->addEventListener(IZantrovaGame::LOW_CREDIT_EVENT, [this](rt::Event&) { onLowCredit(); });
    }

    mMainSprite = std::make_shared<rt::Sprite>();
    mMainSprite->setName("mainSprite");
    addChild(mMainSprite);
    mWindowsSprite = std::make_shared<rt::Sprite>();
    mWindowsSprite->setName("windowsSprite");
    addChild(mWindowsSprite);
    mAddedListener = addEventListener(rt::DisplayEvents::ADDED_TO_STAGE, [this](rt::Event&) { onAddedToStage(); });

    // The device's back key, ahead of listeners of the default priority.
    mKeyListener = application.stage().addEventListener(
        rt::Stage::KEY_DOWN, [this](rt::Event& e) { onKeyDown(e); }, 1);

    mGameServices = std::make_unique<GooglePlayGameServices>(application.gameServices(), application.loop(),
                                                             application.gameServicesIds());
    // On the desktop the game services' screens are windows of the lobby.
    if (auto* desktop = dynamic_cast<rt::DesktopGameServices*>(application.gameServices().get())) {
        desktop->setPresenter([this](const rt::GameServicesScreen& screen) {
            if (!mWindowsManager) return;
            std::string board;
            const int32_t slot = mGameServices->getSlotIdOfLeaderBoard(screen.leaderboard.leaderboardId);
            if (slot >= 0 && slot < static_cast<int32_t>(SlotsPanelController::SLOTS_NAMES.size()))
                board = std::string(SlotsPanelController::SLOTS_NAMES[static_cast<size_t>(slot)]);
            mWindowsManager->createLeaderBoardWindow(screen, board);
        });
    }

    isActivate = false;
    application.addRuntimeListener(this);
    GoogleAnalytics::sendScreenView(GoogleAnalytics::MENU);
}

MainPanelView::~MainPanelView() {
    mApplication.removeRuntimeListener(this);
    mApplication.stage().removeEventListener(mKeyListener);
    removeEventListener(mAddedListener);
    detachFrame();
    if (mTapListener) removeEventListener(mTapListener);
    if (mChangeSlotListener && mZantrovaApi) mZantrovaApi->removeEventListener(mChangeSlotListener);
    mWindowsManager.reset();
    if (mGameButtonsPanel) mGameButtonsPanel->detachHost();
    if (mZantrovaApi) {
        mZantrovaApi->removeEventListener(mLowCreditListener);
        rt::ClipNodePtr taken;
        if (!mZantrovaApiOwned) taken = mApplication.classicStage().root().removeChild(mZantrovaApi);
        mZantrovaApi = nullptr;
        mZantrovaApiOwned.reset();
        taken.reset();
    }
    // The machine panel reports to the column until the slot host is gone.
    destroyPanels();
    if (mGameController) mGameController->stop();
    mGameController.reset();
}

void MainPanelView::onAddedToStage() {
    if (!mWindowsManager) {
        rt::UrlOpener* opener = &mApplication.urlOpener();
        mMailManager = std::make_shared<DesktopMailManager>(
            mApplication.supportMail(),
            [opener](const std::string& url, rt::UrlOpener::Done done) { return opener->open(url, std::move(done)); });
        WindowsManager::Environment env;
        env.isValid3DContext = [this] { return mApplication.isValid3DContext(); };
        env.setLoadingVisible = [this](bool flag) { mApplication.setLoadingVisible(flag); };
        env.isLoadingOnScreen = [this] { return mApplication.isLoadingOnScreen(); };
        env.http = &mApplication.http();
        env.mailManager = mMailManager;
        env.defaultSiteUrl = mApplication.webRoot();
        env.openUrl = [opener](const std::string& url) { return opener->open(url); };
        env.makeWebView = [this] { return mApplication.makeWebView(); };
        env.okAppId = SocialSettings::get().okAppId;
        env.loop = &mApplication.loop();
        env.drawSlot = [this](rt::DrawList& out) {
            if (mZantrovaApi) mApplication.classicRenderer().drawNode(*mZantrovaApi, out);
        };
        mWindowsManager = std::make_unique<WindowsManager>(mZantrovaApi, mWindowsSprite, mMainSprite, *this,
                                                           *mGameController, std::move(env));
    }
    createBackground();
    if (mZantrovaApiOwned) {
        // The slot clip at the bottom of the classic layer, hidden until a machine runs.
        mApplication.classicStage().root().addChildAt(std::move(mZantrovaApiOwned), 0);
        mZantrovaApi->setVisible(false);
        mZantrovaApi->addedToStage();
    }
    createPanels();
}

// ---------------------------------------------------------------- panels

void MainPanelView::createBackground() {
    if (mIsCreatingBg) return;
    const LayoutsManager& layouts = LayoutsManager::getInstance();
    if (!layouts.isInitLayout()) return;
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
    background->setTouchable(false);
    background->setWidth(width);
    background->setHeight(width);
    mMainSprite->addChildAt(background, 0);
}

void MainPanelView::createPanels() {
    if (mTopPanel) return;
    mPanelSources = std::make_unique<GameControllerPanelSources>(*mGameController);
    mAvatarLoader = std::make_unique<WebPictureLoader>(&mApplication.http(), &mApplication.loop());
    WebPictureLoader* loader = mAvatarLoader.get();
    auto fetch = [loader](const std::string& url, TopPanel::PictureDone done) {
        WebPictureLoader::Callbacks cb;
        cb.onPicture = [done](const rt::TexturePtr& t) {
            const auto pixels = t ? t->pixels() : nullptr;
            done(pixels ? std::optional<rt::Bitmap>(*pixels) : std::nullopt, false);
        };
        cb.onNotPicture = [done] { done(std::nullopt, false); };
        cb.onError = [done](const std::string&) { done(std::nullopt, true); };
        loader->load(url, std::move(cb));
    };
    rt::GpuRuntime& gpu = mApplication.gpu();
    mTopPanel = std::make_unique<TopPanel>(*mMainSprite, mApplication.loop(), fetch, &gpu.juggler());
    // The avatar is cropped to the face button: decoded no larger than covers it.
    if (const auto* face = mTopPanel->getFaceButton())
        mAvatarLoader->setFit(
            {static_cast<int>(std::ceil(face->width())), static_cast<int>(std::ceil(face->height())), true});
    GameController* controller = mGameController.get();
    mSlotImagesManager = std::make_unique<SlotImagesManager>(
        mZantrovaApi, [controller](int32_t id) { return controller->getSlotsUrl(id); });
    mMenuPanel = std::make_unique<MenuPanel>(*mMainSprite, this, mPanelSources.get(), mSlotImagesManager.get());
    AvatarLoader::setNetwork(&mApplication.http(), &mApplication.loop());
    mTournamentPanel = std::make_unique<TournamentPanel>(*mMainSprite, this, mGameController.get(),
                                                         mSlotImagesManager.get(), mApplication.loop().clock());
    mGameController->addSecondTimerObject(*mTournamentPanel);
    // Before the slot host builds its first machine panel, which takes the listener it holds.
    mGameButtonsPanel = std::make_unique<GameButtonsPanel>(*mMainSprite, mZantrovaApi, mPanelSources.get(),
                                                           &gpu.juggler(), &mApplication.loop());
    if (mZantrovaApi) {
        // The running machine's own sound switch follows the stored mute.
        mZantrovaApi->setMute(Assets::getInstance().getMute());
        mChangeSlotListener = mZantrovaApi->addEventListener(GameEvent::CHANGE_SLOT, [this](rt::Event& e) {
            const auto* id = std::any_cast<int32_t>(&e.data);
            if (id) onChangeSlot(*id);
        });
    }
    attachFrame();
    mTapListener = addEventListener(rt::DisplayEvents::TRIGGERED, [this](rt::Event& e) { onLobbyTap(e); });
    if (mCredit) mTopPanel->setMoneyInPanel(std::to_string(*mCredit));
    if (mBonusTime) mTopPanel->setBonusTime(*mBonusTime);
    if (const auto& slots = mGameController->getSlots()) {
        mMenuPanel->setData(&*slots);
        mMenuPanel->refreshHelpText();
    }
    onFrame();
}

void MainPanelView::destroyPanels() {
    mGameButtonsPanel.reset();
    mMenuPanel.reset();
    mTopPanel.reset();
    mSlotImagesManager.reset();
    mAvatarLoader.reset();
    mPanelSources.reset();
}

void MainPanelView::attachFrame() {
    if (mFrameListener == 0)
        mFrameListener =
            mApplication.gpu().addEventListener(rt::GpuRuntime::ENTER_FRAME, [this](rt::Event&) { onFrame(); });
}

void MainPanelView::detachFrame() {
    if (mFrameListener != 0) mApplication.gpu().removeEventListener(mFrameListener);
    mFrameListener = 0;
}

MainPanelView::FrameDecision MainPanelView::decideFrame(const FrameInputs& in) {
    FrameDecision d;
    d.slotShown = !in.windowOpen && in.slotId != IZantrovaApi::CHOOSE;
    d.columnVisible = d.slotShown;
    d.tournamentVisible = d.slotShown && in.hasTournaments;
    d.menuVisible = in.slotId == IZantrovaApi::CHOOSE;
    if (d.slotShown && (in.autoPlay != in.lastAutoPlay || in.slotState != in.lastSlotState)) {
        d.takeOver = true;
        const bool awake = in.autoPlay || (in.slotState && SlotState::isNeedNotSleep(in.slotId, *in.slotState));
        d.idleMode = awake ? rt::Application::IdleMode::KeepAwake : rt::Application::IdleMode::Normal;
    } else if (in.slotId == IZantrovaApi::CHOOSE) {
        d.idleMode = rt::Application::IdleMode::Normal;
    }
    return d;
}

void MainPanelView::onFrame() {
    FrameInputs in;
    in.windowOpen = mWindowsManager && mWindowsManager->isViewWindows();
    in.slotId = getSlotId();
    in.autoPlay = mZantrovaApi && mZantrovaApi->isAutoPlay();
    in.slotState = mGameController ? &mGameController->getSlotState() : nullptr;
    in.hasTournaments = mGameController && mGameController->getFlashTournaments() != nullptr;
    in.lastAutoPlay = mIsAutoPlay;
    in.lastSlotState = mSlotState;
    const FrameDecision d = decideFrame(in);
    if (mZantrovaApi && mZantrovaApi->visible() != d.slotShown) mZantrovaApi->setVisible(d.slotShown);
    if (mGameButtonsPanel) mGameButtonsPanel->setVisible(d.columnVisible);
    if (mMenuPanel) mMenuPanel->setVisible(d.menuVisible);
    if (mTournamentPanel) mTournamentPanel->setVisible(d.tournamentVisible);
    if (d.takeOver) {
        mIsAutoPlay = in.autoPlay;
        mSlotState = in.slotState;
    }
    rt::Application& app = mApplication.application();
    if (d.idleMode && *d.idleMode != app.systemIdleMode()) app.setSystemIdleMode(*d.idleMode);

    if (!mWindowsManager) return;
    // Only the newest window takes touches, whatever moved a container meanwhile.
    mWindowsManager->refreshTouchableWindows();
    const int64_t now = static_cast<int64_t>(mApplication.loop().clock().wallMs() / 1000);
    if (mGameController &&
        socketWatchdog(mGameController->isInitUser(), mGameController->isSocketConnected(), now, mLastNotLoginTime))
        showErrorWindow(true);
}

bool MainPanelView::socketWatchdog(bool loggedIn, bool socketConnected, int64_t nowSeconds, int64_t& stamp) {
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

void MainPanelView::onChangeSlot(int32_t id) {
    if (mTopPanel) mTopPanel->setStatePanel(id != IZantrovaApi::CHOOSE);
    if (id == IZantrovaApi::CHOOSE) {
        if (mMenuPanel) mMenuPanel->refreshHelpText();
    } else if (mMenuPanel) {
        mMenuPanel->cleanHelpPanel();
    }
    // Back to the list, or another machine than the previous one.
    if (mGameButtonsPanel && (id == IZantrovaApi::CHOOSE || id != mShownSlot)) mGameButtonsPanel->reset();
    if (mTournamentPanel && id != IZantrovaApi::CHOOSE) mTournamentPanel->setCurrentSlotId(id);
    mShownSlot = id;
}

void MainPanelView::onLobbyTap(rt::Event& event) {
    if (!mGameController) return;
    const bool routed = !mWindowsManager || (!mWindowsManager->isViewWindows() && mGameController->isSocketConnected());
    const auto* target = dynamic_cast<const rt::DisplayObject*>(event.target);
    if (routed && target) {
        Assets::getInstance().playClickSound();
        routeTap(*target);
    }
    // A tap while the app socket is down after login brings the error window at once.
    if (mWindowsManager && mGameController->isInitUser() && !mGameController->isSocketConnected()) {
        showErrorWindow(true);
    }
}

void MainPanelView::routeTap(const rt::DisplayObject& target) {
    GameController& controller = *mGameController;
    WindowsManager* windows = mWindowsManager.get();
    const TopPanel* top = mTopPanel.get();
    const MenuPanel* menu = mMenuPanel.get();
    const bool slotShown = mZantrovaApi && mZantrovaApi->visible();
    auto click = [](const char* action) { GoogleAnalytics::sendEvent("click", action); };
    if (top && &target == top->getBackMenuButton()) {
        if (!mZantrovaApi) return;
        // Leaves the machine without writing "current_game" (the back key writes it).
        mZantrovaApi->setGameWithId(IZantrovaApi::CHOOSE);
        controller.refreshInitData();
    } else if (top && &target == top->getSettingButton()) {
        if (windows) controller.createSettingWindow(*windows);
    } else if (top && &target == top->getSocialConnectionButton()) {
        click(GoogleAnalytics::MENU_LOGIN);
        if (windows) windows->createSocialChoiceWindow(SocialChoiceWindowType::DEFAULT);
    } else if (top && &target == top->getShopButton()) {
        if (windows) controller.createShopWindow(*windows);
        if (mZantrovaApi)
            click(slotShown ? GoogleAnalytics::CLICK_SHOP_FROM_SLOT : GoogleAnalytics::CLICK_SHOP_FROM_MENU);
        if (controller.getShopData() && controller.getShopData()->saleTimeLeft > 0)
            click(GoogleAnalytics::CLICK_SALE_SHOP);
    } else if (top && &target == top->getBonusButton()) {
        controller.getBonus();
    } else if (top && &target == top->getFaceButton()) {
        if (windows) windows->createInfoWindow(InfoWindowType::SOCIAL_EXIT_TYPE, *this);
        click(GoogleAnalytics::MENU_LOGOUT);
    } else if (top && &target == top->getGameCenterButton()) {
        if (!mZantrovaApi) return;
        if (windows)
            windows->createGameCenterWindow(mGameServices.get(),
                                            mGameServices->getGameLeaderBoardName(mZantrovaApi->getCurrentGameId()));
        click(slotShown ? GoogleAnalytics::CLIK_GAME_CENTER_FROM_SLOT : GoogleAnalytics::CLICK_GAME_CENTER_FROM_MENU);
    } else if (menu && &target == menu->getOfferButton()) {
        controller.showMenuOfferVideo();
    } else if (menu && &target == menu->getHelpButton()) {
        if (!menu->getHelpTextData()) return;
        const HelpText& tip = *menu->getHelpTextData();
        controller.onClickHelpText(tip, windows, menu->getLinkZantrovaSlotId(tip.getValue()));
        if (!tip.getAction()) return;
        const std::string id = tip.getAction()->getId();
        if (id == LinkAction::FOLLOW_LINK) click(GoogleAnalytics::CLICK_FOLLOW_US_BTN_FROM_TEXT_MENU);
        else if (id == LinkAction::SHOP) click(GoogleAnalytics::CLICK_SHOP_BTN_FROM_TEXT_MENU);
        else if (id == LinkAction::SLOT)
            GoogleAnalytics::sendEvent("click", GoogleAnalytics::menuTextRunSlotName(tip.getId()));
        else if (id == LinkAction::GAME_CENTER) click(GoogleAnalytics::CLICK_GAME_CENTER_BTN_MENU_TEXT);
        else if (id == LinkAction::APP_STORE) click(GoogleAnalytics::CLICK_RATE_US_BTN_FROM_TEXT_MENU);
        else if (id == LinkAction::SOCIAL_CONNECT) click(GoogleAnalytics::CLICK_LOGIN_BTN_MENU_TEXT_BTN);
    } else if (menu && &target == menu->getWheelButton()) {
        if (!controller.hasWheel()) return;
        if (windows) controller.createWheelWindow(*windows, *this);
        click(GoogleAnalytics::CLICK_MENU_WHEEL_BTN);
    } else if (menu && &target == menu->getFriendsButton()) {
        const auto& auth = controller.getUserAuth();
        if (auth && auth->hasInviteFriendsFunctional()) {
            if (windows) controller.createFriendBonusWindow(*windows);
        } else if (windows) {
            windows->createSocialChoiceWindow(SocialChoiceWindowType::BONUS_AUTHORIZATION);
        }
        click(GoogleAnalytics::CLICK_MENU_FRIEND_BONUS_BTN);
    } else if (menu && &target == menu->getTournamentRulesButton()) {
        if (windows) windows->createTournamentRulesWindows();
    } else if (menu && &target == menu->getTournamentHistoryButton()) {
        if (windows) windows->createTournamentHistoryWindows();
    } else if (top && &target == top->getConsoleButton()) {
        if (controller.isServerDeveloper()) Log::getInstance().showConsole();
    }
}

IZantrovaApi* MainPanelView::slotHost() const { return mZantrovaApi; }

void MainPanelView::onLowCredit() {
    if (mWindowsManager) mGameController->createLowCreditWindow(mWindowsManager.get());
}

// ---------------------------------------------------------------- activation

void MainPanelView::onDeactivate() {
    rt::traceInfo(kChannel, "onDeactivate");
    rt::Application& app = mApplication.application();
    if (app.systemIdleMode() != rt::Application::IdleMode::Normal)
        app.setSystemIdleMode(rt::Application::IdleMode::Normal);
    if (mZantrovaApi) {
        LocalDataManager::save(LocalDataManager::KEY_CURRENT_GAME_ID, rt::Value(mZantrovaApi->getCurrentGameId()));
        mZantrovaApi->setAutoPlay(false);
    }
    mGameController->stop();
    mGameController->closeConnection();
    if (mTopPanel) mTopPanel->setBonusTimerView(false);
    if (mWindowsManager) mWindowsManager->createSynchronizationWindow(SynchronizationWindowType::SERVER_INIT);
    detachFrame();
}

void MainPanelView::onActivate() {
    rt::traceInfo(kChannel, "onActivate");
    isActivate = true;
    mLastNotLoginTime = 0;
    mGameController->start();
    if (mZantrovaApi && mZantrovaApi->getCurrentGameId() != IZantrovaApi::CHOOSE) {
        mZantrovaApi->setVisible(true);
        mGameController->setStatusReconnectMessage(true);
    }
    if (mGameButtonsPanel) {
        mGameButtonsPanel->reset();
        mGameButtonsPanel->setVisible(false);
    }
    // Attached again once the panels exist; before that createPanels attaches it.
    if (mTopPanel) attachFrame();
}

// ---------------------------------------------------------------- login and account

void MainPanelView::onKeyDown(rt::Event& e) {
    const auto* key = e.dataAs<rt::KeyPress>();
    if (e.defaultPrevented || !key || key->keyCode != rt::Stage::KEY_BACK) return;
    if (onBackKey()) {
        e.preventDefault();
    } else if (mZantrovaApi && mZantrovaApi->getCurrentGameId() != IZantrovaApi::CHOOSE) {
        e.preventDefault();
        goToMainMenu();
    }
}

bool MainPanelView::onBackKey() {
    if (!mWindowsManager || !mWindowsManager->isViewWindows()) return false;
    mWindowsManager->doBackButtonRules();
    return true;
}

void MainPanelView::removeLoad() {
    if (!isRemoverLoad && !(mWindowsManager && mWindowsManager->isViewWindows())) {
        setVisible(true);
        isRemoverLoad = true;
        mApplication.removeLoadBitmap();
        if (mWindowsManager) mWindowsManager->removeBackground();
    }
    // The controller may report before its constructor has returned.
    if (!mGameController) return;
    mGameController->showWindows();
    mGameController->showNews();
    mGameController->showFriendBonusAfterSocialLogin();
    mGameController->showSocialLoginResultWindow();
    mGameServices->signIn([this](const std::optional<std::string>& id) { onLoginRating(id); },
                          [this] { onLoginRating(std::nullopt); });
}

void MainPanelView::onLoginRating(const std::optional<std::string>& playerId) {
    if (mGameController) mGameController->setRatingPlayerId(playerId);
}

void MainPanelView::changeMoney(const AddCoinsData* data) {
    if (data == nullptr) return;
    mCredit = data->couinsInBalance;
    if (mTopPanel) mTopPanel->setMoneyInPanel(std::to_string(data->couinsInBalance));
    rt::traceInfo(kChannel, "changeMoney " + std::to_string(data->couinsInBalance) + (data->isBonus ? " bonus" : "") +
                                (data->isOffer ? " offer" : ""));
    removeLoad();
    if (data->isOffer && mWindowsManager) mWindowsManager->createInfoWindow(InfoWindowType::OFFER_SUCCESS, *this);
}

void MainPanelView::setClientId(int32_t terminalId, const std::string& userId) {
    mClientId = terminalId;
    rt::traceInfo(kChannel, "setClientId " + std::to_string(terminalId) + " " + userId);
    if (!mZantrovaApi || !mGameController) return;
    mZantrovaApi->setClientId(terminalId, userId, mGameController->getMathServerIp(),
                              mGameController->getMathServerPort());
    if (isActivate) {
        isActivate = false;
        // A stored file is outside input: anything but a machine's id means the list.
        const std::optional<int64_t> stored =
            ResponseValues::readWholeNumber(LocalDataManager::load(LocalDataManager::KEY_CURRENT_GAME_ID));
        const int32_t id = stored && *stored == static_cast<int32_t>(*stored) &&
                                   mZantrovaApi->isValidGameId(static_cast<int32_t>(*stored))
                               ? static_cast<int32_t>(*stored)
                               : IZantrovaApi::CHOOSE;
        if (id != IZantrovaApi::CHOOSE) mZantrovaApi->setGameWithId(id, mGameController->getSlotsUrl(id));
    }
}

void MainPanelView::duplicateOpen() {
    rt::traceInfo(kChannel, "duplicateOpen");
    removeLoad();
    if (mWindowsManager) mWindowsManager->createDuplicateWindow();
    if (mZantrovaApi) mZantrovaApi->setGameWithId(IZantrovaApi::CHOOSE);
}

void MainPanelView::showErrorWindow(bool isServerError) {
    rt::traceInfo(kChannel, std::string("showErrorWindow ") + (isServerError ? "server" : "no internet"));
    if (!mWindowsManager || mWindowsManager->isViewErrorWindows()) return;
    goToMainMenu();
    if (!isServerError) mWindowsManager->closeSynchronizationWindow();
    mWindowsManager->closeNotInternetWindows();
    mWindowsManager->createErrorWindow(isServerError);
}

void MainPanelView::setBonusTime(int32_t seconds) {
    mBonusTime = seconds;
    if (mTopPanel) mTopPanel->setBonusTime(seconds);
}

void MainPanelView::authorized(const UserAuth& auth) {
    rt::traceInfo(kChannel, "authorized " + auth.userId.value_or("") +
                                (auth.isGuest() ? " guest" : " " + auth.socialId.value_or("")));
    if (mTopPanel && mGameController) {
        mTopPanel->authorized(&auth, mGameController->getSocialUser(), mGameController->getUserCustomAvatarUrl());
    }
    if (mWindowsManager)
        if (SettingWindow* w = mWindowsManager->getCurrentSettingWindow()) w->setUser(auth);
    if (!mGameController) return;
    const std::string userId = auth.userId.value_or("");
    if (!mRateManager) {
        mRateManager = std::make_unique<RateManager>(
            userId, mGameController->getIosVersion(), mApplication.device().language(), GameController::getVersion(),
            mApplication.loop().clock(), [] { Preloader::setFullScreenButtonsState(); });
    } else {
        mRateManager->init(userId, mGameController->getIosVersion(), mApplication.device().language());
    }
}

void MainPanelView::error(const Errors& kind) {
    rt::traceInfo(kChannel, "error " + kind.getParameter());
    removeLoad();
    if (!mWindowsManager) return;
    mWindowsManager->createInfoWindow(&kind == &Errors::SOCIAL_LOGIN_ERROR ? InfoWindowType::SOCIAL_LOGIN_ERROR_TYPE
                                                                           : InfoWindowType::GUEST_LOGIN_ERROR_TYPE,
                                      *this);
}

void MainPanelView::changeSocialUser(const UserAuth* auth) {
    rt::traceInfo(kChannel, std::string("changeSocialUser") + (auth ? " " + auth->userId.value_or("") : ""));
    if (auth) UserAuth(*auth).save();
    if (!mGameController) return;
    mGameController->closeConnection();
    mGameController->start();
}

void MainPanelView::showBonusAnimation(const std::string& text) {
    rt::traceInfo(kChannel, "showBonusAnimation " + text);
    if (mTopPanel) mTopPanel->showBonusAnimation(text);
}

void MainPanelView::changeSaleLabelVisible(bool visible) {
    const rt::Image* label = mTopPanel ? mTopPanel->getSaleLabel() : nullptr;
    if (label && label->visible() && !visible && mWindowsManager && mGameController)
        mGameController->reopensBuyWindows(*mWindowsManager);
    mSaleLabel = visible;
    if (mTopPanel && mTopPanel->getSaleLabel()) mTopPanel->getSaleLabel()->setVisible(visible);
}

// ---------------------------------------------------------------- windows

void MainPanelView::showSynchronizationWindow(const SynchronizationWindowType& kind) {
    if (mWindowsManager) mWindowsManager->createSynchronizationWindow(kind);
}

void MainPanelView::closeSynchronizationWindow() {
    if (mWindowsManager && mGameController && !mGameController->isBuyProcess())
        mWindowsManager->closeSynchronizationWindow();
}

void MainPanelView::showGameInfoWindow(const GameCoinsInfoWindowType& kind) {
    if (mWindowsManager && getSlotId() != IZantrovaApi::CHOOSE) mWindowsManager->createGameCoinsInfoWindow(kind);
}

void MainPanelView::showInfoWindow(const InfoWindowType& kind) {
    if (mWindowsManager) mWindowsManager->createInfoWindow(kind, *this);
}

void MainPanelView::createNewsWindows(const std::vector<News>& news, ShopController* shop) {
    if (mWindowsManager) mWindowsManager->createNewsWindows(news, shop);
}

bool MainPanelView::isViewErrorWindow() const { return mWindowsManager && mWindowsManager->isViewErrorWindows(); }

void MainPanelView::openWebView(const std::string& url, std::function<void()> onClose) {
    if (mWindowsManager) mWindowsManager->createWebViewWindow(url, std::move(onClose));
}

void MainPanelView::closeWebView() {
    if (mWindowsManager) mWindowsManager->closeWebView();
}

void MainPanelView::closeSocialChoiceWindow() {
    if (mWindowsManager) mWindowsManager->closeSocialChoiceWindow();
}

void MainPanelView::refreshWheelWindow(bool isBuying) {
    if (mWindowsManager) mWindowsManager->refreshWheelWindow(isBuying);
}

void MainPanelView::closeWheelWindow() {
    if (mWindowsManager) mWindowsManager->closeWheelWindow();
}

void MainPanelView::createFriendBonusWindow() {
    if (!mWindowsManager || !mGameController) return;
    const auto& auth = mGameController->getUserAuth();
    if (auth && auth->hasInviteFriendsFunctional()) mGameController->createFriendBonusWindow(*mWindowsManager);
}

void MainPanelView::closeFriendsBonusWindow() {
    if (mWindowsManager) mWindowsManager->closeFriendsBonusWindow();
}

AbstractWindow* MainPanelView::getTopWindow() const {
    return mWindowsManager ? mWindowsManager->getTopWindow() : nullptr;
}

void MainPanelView::showStartWindow(StartWindowsArray& windows) {
    if (windows.getLength() == 0) return;
    for (uint32_t i = 0; i < windows.getLength() && mWindowsManager && mGameController; ++i) {
        const std::string id = windows.getWindowId(i);
        if (id == ShowWindowsData::SHOP_WINDOW.getId()) mGameController->createShopWindow(*mWindowsManager);
        else if (id == ShowWindowsData::WHEEL_WINDOW.getId())
            mGameController->createWheelWindow(*mWindowsManager, *this);
    }
    windows.clearAll();
}

void MainPanelView::refreshLimitCoinsWindow() {
    if (mWindowsManager) mWindowsManager->refreshLimitCoinsWindow();
}

void MainPanelView::preparingToScreen() {
    if (mMenuPanel) mMenuPanel->preparingToScreen();
}

void MainPanelView::setVisible(bool visible) { rt::Sprite::setVisible(visible); }

void MainPanelView::refreshAvatarsWindow() {
    if (!mWindowsManager || !mGameController) return;
    mWindowsManager->refreshAvatarsWindow(mGameController->getCustomAvatars() &&
                                          !mGameController->getCustomAvatars()->empty());
}

// ---------------------------------------------------------------- slots and menu

void MainPanelView::goToMainMenu() {
    if (mZantrovaApi && mZantrovaApi->getCurrentGameId() != IZantrovaApi::CHOOSE) {
        // The slot change sets the panel state and resets the column.
        mZantrovaApi->setGameWithId(IZantrovaApi::CHOOSE);
    } else {
        if (mTopPanel) mTopPanel->setStatePanel(false);
        if (mGameButtonsPanel) mGameButtonsPanel->reset();
    }
    if (mZantrovaApi) mZantrovaApi->setVisible(false);
    if (mGameButtonsPanel) mGameButtonsPanel->setVisible(false);
    if (mTournamentPanel) mTournamentPanel->setVisible(false);
    if (mMenuPanel) {
        mMenuPanel->setVisible(true);
        // Once shown: a hidden menu takes no tip, and the line was emptied when the slot started.
        mMenuPanel->refreshHelpText();
    }
    if (mGameController) mGameController->setStatusReconnectMessage(false);
    LocalDataManager::save(LocalDataManager::KEY_CURRENT_GAME_ID, rt::Value(-1));
}

void MainPanelView::goToSlot(int32_t hostSlotId) {
    if (!mZantrovaApi || !mGameController || !mZantrovaApi->isValidGameId(hostSlotId) ||
        hostSlotId == mZantrovaApi->getCurrentGameId())
        return;
    rt::traceInfo(kChannel, "goToSlot " + std::to_string(hostSlotId));
    // A downloaded title opens the download window through its listener.
    auto listener = std::make_unique<SetGameListener>(
        [this](int, int) {
            if (mMenuPanel) mMenuPanel->cleanHelpPanel();
        },
        mWindowsManager.get());
    mZantrovaApi->setGameWithId(hostSlotId, mGameController->getSlotsUrl(hostSlotId), listener.get());
    // Only a load under way keeps reporting to its listener; a built-in start has called it
    // already, and a start the host turned down leaves the earlier load its own.
    if (mZantrovaApi->reportsTo(listener.get())) {
        if (mSetGameListener) mZantrovaApi->forgetListener(mSetGameListener.get());
        mSetGameListener = std::move(listener);
    }
    GoogleAnalytics::sendScreenView(std::string(GoogleAnalytics::SLOT) +
                                    std::string(SlotsPanelController::SLOTS_NAMES[static_cast<size_t>(hostSlotId)]));
    GoogleAnalytics::sendEvent("click", GoogleAnalytics::START_SLOT);
}

void MainPanelView::setAutoPlay(bool on) {
    if (mZantrovaApi) mZantrovaApi->setAutoPlay(on);
}

void MainPanelView::setSlotsArray(const std::vector<SlotData>& slots) {
    mSlotCount = slots.size();
    if (!mMenuPanel) return;
    mMenuPanel->setData(&slots);
    mMenuPanel->refreshHelpText();
}

void MainPanelView::refreshOfferInfo() {
    if (mMenuPanel) mMenuPanel->refreshOfferButton();
}

int32_t MainPanelView::getSlotId() const {
    return mZantrovaApi ? mZantrovaApi->getCurrentGameId() : IZantrovaApi::CHOOSE;
}

void MainPanelView::setZantrovaMute(bool mute) {
    if (mZantrovaApi) mZantrovaApi->setMute(mute);
}

void MainPanelView::setSlotsVisible(bool listVisible) {
    // Until the next frame, which decides both again.
    if (mMenuPanel) mMenuPanel->setVisible(listVisible);
    if (mZantrovaApi) mZantrovaApi->setVisible(!listVisible);
}

bool MainPanelView::isActiveGame(int32_t slotId, const std::string& version) {
    if (!mZantrovaApi) return false;
    return mZantrovaApi->isInternalGame(slotId) || mZantrovaApi->isLoadedGameToDevice(slotId, version);
}

void MainPanelView::onSlotDownloadStateChange(int id, bool downloaded) {
    rt::traceInfo(kChannel, "onSlotDownloadStateChange " + std::to_string(id) + (downloaded ? " true" : " false"));
    if (mMenuPanel) mMenuPanel->cleanListHash();
    if (mSlotImagesManager) mSlotImagesManager->setIsDownloaded(id, downloaded);
}

// ---------------------------------------------------------------- tournaments, rating, game services

bool MainPanelView::isViewActiveTournamentPanel() const {
    return mTournamentPanel && mTournamentPanel->getVisible() && mTournamentPanel->isCurrentTournamentStarted();
}

void MainPanelView::goToFirstTournamentMenuPage() {
    if (getSlotId() != IZantrovaApi::CHOOSE) goToMainMenu();
    if (mMenuPanel) mMenuPanel->goToFirstTournamentMenuPage();
}

void MainPanelView::showTournamentWindows(FlashTournaments& tournaments) {
    if (!isRemoverLoad || !mWindowsManager || !mGameController) return;
    const int32_t running = getSlotId();
    const auto ofRunning = [running](const std::string& serverSlotId) {
        return running != IZantrovaApi::CHOOSE &&
               SlotsPanelController::convertSlotIdToZantrogaSlotId(serverSlotId) == running;
    };
    // The results, once per tournament data: a place among the first three, or a tournament
    // of the machine now running. A record is done with only once its window opened, so one
    // refused behind an error window comes again; a record without a place is no result.
    if (!tournaments.getIsAlreadyViewFinishWindow()) {
        bool allHandled = true;
        const auto& records = tournaments.getFinishWindows();
        for (size_t r = 0; r < records.size(); ++r) {
            if (tournaments.isFinishWindowHandled(r)) continue;
            const FinishTournamentWindowData& finish = records[r];
            bool shown = false;
            const rt::Value& slots = finish.getSlots();
            for (size_t i = 0; slots.isList() && i < slots.size() && !shown; ++i)
                shown = ofRunning(ResponseValues::toText(slots.at(i)));
            shown = finish.getRank() > 0 && (finish.getRank() <= 3 || shown);
            if (!shown || mWindowsManager->createFinishTournamentWindow(finish)) tournaments.setFinishWindowHandled(r);
            else allHandled = false;
        }
        if (allHandled) tournaments.setIsAlreadyViewFinishWindow(true);
    }
    // The start reminders the player asked for: a started tournament of another machine opens
    // its start window (one still waiting has time to finish too); one of the machine now
    // running needs none; an unknown id waits, and so does one whose window was refused.
    const rt::Value stored = LocalDataManager::load(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT);
    rt::Value map = stored.isMap() ? stored.clone() : rt::Value::makeMap();
    const std::string userId = mGameController->getUserId();
    const rt::Value& ids = map.get(userId);
    rt::Value left = rt::Value::makeList();
    for (size_t i = 0; ids.isList() && i < ids.size(); ++i) {
        const std::string id = ResponseValues::toText(ids.at(i));
        const Tournament* found = nullptr;
        for (const auto& t : tournaments.getTournaments()) {
            if (t && t->getId() == id && t->getTimeToStart() == 0 && t->getTimeToFinish() > 0 &&
                !t->getSlots().empty()) {
                found = t.get();
                break;
            }
        }
        bool inRunning = false;
        for (size_t s = 0; found && s < found->getSlots().size() && !inRunning; ++s)
            inRunning = ofRunning(std::to_string(found->getSlots()[s]));
        const bool done = found && (inRunning || mWindowsManager->createTournamentStartWindows(
                                                     SlotsPanelController::convertSlotIdToZantrogaSlotId(
                                                         std::to_string(found->getSlots().front()))));
        if (!done) left.push(ids.at(i).clone());
    }
    // Every credit push comes here: an unchanged list is not stored again.
    if (stored.isMap() && ids.isList() && left.deepEquals(ids)) return;
    map.set(userId, left);
    LocalDataManager::save(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT, map);
}

void MainPanelView::rateApp(bool force, bool rateNow) {
    if (!mRateManager) return;
    if (rateNow) {
        mRateManager->rate();
    } else if (force || !mIsAutoPlay) {
        mRateManager->showRateWindow(force);
    }
}

void MainPanelView::onWinSpin(const WinSpin& win) {
    mGameServices->addScore(mZantrovaApi ? mZantrovaApi->getCurrentGameId() : IZantrovaApi::CHOOSE, win.win);
}

void MainPanelView::showGeneralGameCenter() { mGameServices->showLeaderBoard(std::string()); }

void MainPanelView::setUserAvatar(const std::string& url) {
    rt::traceInfo(kChannel, "setUserAvatar " + url);
    if (!mGameController) return;
    // The server decides: only a reply that set the icon changes the pictures.
    mGameController->setUserAvatar(url.empty() ? std::nullopt : std::optional<std::string>(url),
                                   [this](const rt::Value& reply) {
                                       const rt::Value& set = reply.get("icon_set");
                                       if (!set.isString() || set.asString() != "true" || !reply.has("icon_id")) return;
                                       mGameController->setCustomAvatarId(ResponseValues::toInt(reply.get("icon_id")));
                                       showAvatar();
                                   });
}

void MainPanelView::showAvatar() {
    // The custom avatar; without one the social photos (small on the panel, big in the
    // settings); else none.
    std::optional<std::string> small = mGameController->getUserCustomAvatarUrl();
    std::optional<std::string> big = small;
    if (!small) {
        const SocialUser* social = mGameController->getSocialUser();
        if (social && SocialUser::isURLValid(social->photoSmallUrl)) {
            small = social->photoSmallUrl;
            big = social->photoBigUrl;
        }
    }
    if (mTopPanel) mTopPanel->setUserAvatar(small);
    if (mWindowsManager)
        if (SettingWindow* w = mWindowsManager->getCurrentSettingWindow()) w->setUserAvatar(big.value_or(""));
}

void MainPanelView::incrementalAchievement(const Achievement* achievement, int32_t count) {
    mGameServices->incrementalAchievement(achievement, count);
}

void MainPanelView::setSetAchievementHistory(const Achievement* achievement, int32_t steps) {
    mGameServices->setSetAchievementHistory(achievement, steps);
}

}  // namespace app
