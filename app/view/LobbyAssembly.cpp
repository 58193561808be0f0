/*
 * Builds the lobby's parts and ties them together: the controller, the slot host, the windows and
 * the panels. buildController() has to come first, since the other build methods do nothing
 * without a controller. The slot host should follow, because the windows and panels are handed its
 * pointer as it is at that moment. SlotHostPlace keeps the host until place() gives it to the
 * stage, and takes it back when it is reset.
 */
#include "app/view/LobbyAssembly.h"

#include <cmath>

#include "app/controller/DesktopMailManager.h"
#include "app/controller/IDataChangedView.h"
#include "app/controller/SocialSettings.h"
#include "app/view/GameControllerPanelSources.h"
#include "app/view/MenuPanel.h"
#include "app/view/SlotMachines.h"
#include "app/view/TopPanel.h"
#include "app/view/Velmorin.h"
#include "app/view/elements/WebPictureLoader.h"
#include "app/view/layouts/LayoutsManager.h"
#include "app/view/tournament/TournamentPanel.h"
#include "app/view/windows/WindowsManager.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/SlotModuleStore.h"
#include "app/view/zantrova/lobby/GameButtonsPanel.h"
#include "app/view/zantrova/lobby/SlotImagesManager.h"
#include "runtime/core/Trace.h"
#include "runtime/crypto/Ed25519.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/services/UrlOpener.h"
#include "runtime/services/WebView.h"

namespace app {

namespace {
constexpr std::string_view kAssemblyTrace = "lobby view";
}  // namespace

// ---------------------------------------------------------------- slot host place

LobbyAssembly::SlotHostPlace::SlotHostPlace() = default;

LobbyAssembly::SlotHostPlace::~SlotHostPlace() { reset(); }

// An earlier host is let go first. mHost is a plain pointer that stays usable after place() has
// moved the ownership away.
void LobbyAssembly::SlotHostPlace::hold(std::unique_ptr<AndroidZantrovaApi> host) {
    reset();
    mOwned = std::move(host);
    mHost = mOwned.get();
}

// Ownership passes to the stage's root, at index 0 and so behind its other children. mOwned is
// empty afterwards, which makes a second call do nothing and tells reset() where the host now
// lives.
void LobbyAssembly::SlotHostPlace::place(rt::ClipStage& stage) {
    if (!mOwned) return;
    stage.root().addChildAt(std::move(mOwned), 0);
    mStage = &stage;
    mHost->setVisible(false);
    mHost->addedToStage();
}

// Handles both places the host can be: still owned here, or already on the stage, from where it is
// taken back. The pointers are cleared before the host is destroyed, so get() no longer returns it
// while its destructor runs.
void LobbyAssembly::SlotHostPlace::reset() {
    rt::ClipNodePtr taken;
    if (mHost && !mOwned && mStage) taken = mStage->root().removeChild(mHost);
    mHost = nullptr;
    mStage = nullptr;
    mOwned.reset();
    // Last: the host goes once the layer no longer lists it.
    taken.reset();
}

// ---------------------------------------------------------------- assembly

void LobbyAssembly::StopController::operator()(GameController* controller) const {
    // As the deleter of mController this also runs when the pointer is reset, so a controller is
    // stopped while it is still whole.
    controller->stop();
    delete controller;
}

LobbyAssembly::LobbyAssembly() = default;

LobbyAssembly::~LobbyAssembly() {
    // The column lets go of the host before the host goes; it still reports to the column.
    if (mGameButtons) mGameButtons->detachHost();
}

void LobbyAssembly::buildController(IDataChangedView& view, GameController::Services services) {
    // The pointer has a deleter of its own, which std::make_unique cannot supply. On a repeated
    // call the new controller is built before the old one is stopped and deleted.
    mController.reset(new GameController(view, std::move(services)));
}

void LobbyAssembly::buildSlotHost(Velmorin& application, IDataChangedView& view, double slotY) {
    // Without slot art or a controller there is no host, and mHost.get() stays null for the
    // windows and panels built later.
    if (!application.hasSlotArt() || !mController) return;
    // The host is given addresses inside the application and the controller, the math socket among
    // them, so both must outlive it.
    auto host = std::make_unique<AndroidZantrovaApi>(
        SlotContext{application.loop(), application.pulse(), application.library(), &application.mixer(),
                    &application.application(), nullptr},
        [] {}, &mController->getMathSocket(), &view);
    SlotMachines::registerBuiltIn(*host);
    // Downloaded titles: data-only modules played by the built-in families' code.
    if (auto key = rt::Ed25519::keyFromHex(application.modulesPublicKey())) {
        host->setModuleSupport(&application.http(),
                               std::make_shared<SlotModuleStore>(application.modulesDir(), *key,
                                                                 SlotMachines::known(application.library())));
        SlotMachines::registerFamilies(*host);
    } else {
        rt::traceWarning(kAssemblyTrace, "no usable modules.public_key: downloaded machines cannot start");
    }
    const LayoutsManager& layouts = LayoutsManager::getInstance();
    // Before a layout is chosen the scale is 1. The host's position is scaled as well: a slotY of
    // 100 at scale 0.5 puts it at 50.
    const double scale = layouts.isInitLayout() ? layouts.getLayout().getScale() : 1.0;
    host->setScaleX(scale);
    host->setScaleY(scale);
    host->setVisible(false);
    host->setX(0);
    host->setY(slotY * scale);
    mHost.hold(std::move(host));
}

void LobbyAssembly::buildWindows(Velmorin& application, IDataChangedView& view,
                                 const std::shared_ptr<rt::Sprite>& mainLayer,
                                 const std::shared_ptr<rt::Sprite>& windowsLayer) {
    // Windows are built once; a further call leaves the existing ones in place.
    if (mWindows || !mController) return;
    rt::UrlOpener* opener = &application.urlOpener();
    mMailManager = std::make_shared<DesktopMailManager>(
        application.supportMail(),
        [opener](const std::string& url, rt::UrlOpener::Done done) { return opener->open(url, std::move(done)); });
    Velmorin* app = &application;
    WindowsManager::Environment env;
    env.isValid3DContext = [app] { return app->isValid3DContext(); };
    env.setLoadingVisible = [app](bool flag) { app->setLoadingVisible(flag); };
    env.isLoadingOnScreen = [app] { return app->isLoadingOnScreen(); };
    env.http = &application.http();
    env.mailManager = mMailManager;
    env.defaultSiteUrl = application.webRoot();
    env.openUrl = [opener](const std::string& url) { return opener->open(url); };
    env.makeWebView = [app] { return app->makeWebView(); };
    env.okAppId = SocialSettings::get().okAppId;
    env.loop = &application.loop();
    // Asks for the host on each draw instead of keeping its pointer, so a host that has been reset
    // is simply not drawn. The lambda holds this object, which must outlive the windows.
    env.drawSlot = [this, app](rt::DrawList& out) {
        if (AndroidZantrovaApi* host = mHost.get()) app->classicRenderer().drawNode(*host, out);
    };
    mWindows =
        std::make_unique<WindowsManager>(mHost.get(), windowsLayer, mainLayer, view, *mController, std::move(env));
}

bool LobbyAssembly::buildPanels(Velmorin& application, IDataChangedView& view, rt::Sprite& mainLayer) {
    // Returns false, changing nothing, when the panels already exist or there is no controller
    // yet.
    if (mTop || !mController) return false;
    mPanelSources = std::make_unique<GameControllerPanelSources>(*mController);
    mAvatarLoader = std::make_unique<WebPictureLoader>(&application.http(), &application.loop());
    WebPictureLoader* loader = mAvatarLoader.get();
    // Turns the loader's three results into one callback: a picture gives its pixels and false, an
    // answer without a usable picture gives nothing and false, and an error gives nothing and
    // true. The flag thus tells a failed load from a missing picture.
    auto fetch = [loader](const std::string& url, TopPanel::PictureDone done) {
        WebPictureLoader::Callbacks cb;
        // The pixels are copied into the bitmap, so the receiver does not depend on the texture's
        // life.
        cb.onPicture = [done](const rt::TexturePtr& t) {
            const auto pixels = t ? t->pixels() : nullptr;
            done(pixels ? std::optional<rt::Bitmap>(*pixels) : std::nullopt, false);
        };
        cb.onNotPicture = [done] { done(std::nullopt, false); };
        cb.onError = [done](const std::string&) { done(std::nullopt, true); };
        loader->load(url, std::move(cb));
    };
    rt::GpuRuntime& gpu = application.gpu();
    mTop = std::make_unique<TopPanel>(mainLayer, application.loop(), fetch, &gpu.juggler());
    // The avatar is cropped to the face button: decoded no larger than covers it.
    if (const auto* face = mTop->getFaceButton())
        mAvatarLoader->setFit(
            {static_cast<int>(std::ceil(face->width())), static_cast<int>(std::ceil(face->height())), true});
    GameController* controller = mController.get();
    // The address is looked up by id when it is needed, through the controller's plain pointer, so
    // the controller must outlive the images manager.
    mSlotImages = std::make_unique<SlotImagesManager>(mHost.get(),
                                                      [controller](int32_t id) { return controller->getSlotsUrl(id); });
    mMenu = std::make_unique<MenuPanel>(mainLayer, &view, mPanelSources.get(), mSlotImages.get());
    mTournament =
        std::make_unique<TournamentPanel>(mainLayer, &view, controller, mSlotImages.get(), application.loop().clock());
    mController->addSecondTimerObject(*mTournament);
    // The column keeps using the host, which is why the destructor detaches it first.
    mGameButtons = std::make_unique<GameButtonsPanel>(mainLayer, mHost.get(), mPanelSources.get(), &gpu.juggler(),
                                                      &application.loop());
    return true;
}

}  // namespace app
