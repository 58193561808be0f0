/*
 * Assembles the running application around the loading object: storage, log, network, stores,
 * social networks, art, the GPU display list and finally the lobby's root view. What it puts into
 * global registries is mostly added as a hook, a pair of set and undo steps, and the destructor
 * undoes these before the objects they lent out are destroyed. After that it passes platform
 * events on: activation restarts drawing and tells the runtime listeners once the context and the
 * loading object are ready, deactivation tells them and then stops drawing. The loading screen's
 * visibility and removal also pass through here, because they can trigger the same activation
 * path.
 */
#include "app/view/Velmorin.h"

#include <algorithm>

#include <utility>
#include "app/Assets.h"
#include "app/GoogleAnalytics.h"
#include "app/LocalDataManager.h"
#include "app/Stats.h"
#include "app/controller/DesktopAttributionTracker.h"
#include "app/controller/SocialNetwork.h"
#include "app/controller/SocialSettings.h"
#include "app/extensions/CampaignReferrer.h"
#include "app/extensions/CampaignReferrerEvent.h"
#include "app/extensions/ExtensionBridge.h"
#include "app/extensions/NativeAlert.h"
#include "app/extensions/Odnoklassniki.h"
#include "app/extensions/PushNotification.h"
#include "app/extensions/Vkontakte.h"
#include "app/localisation/LanguageManager.h"
#include "app/localisation/LinkAction.h"
#include "app/log/ConsoleClip.h"
#include "app/log/Log.h"
#include "app/log/LogType.h"
#include "app/offers/AdColonyOffer.h"
#include "app/offers/ChartBoostOffer.h"
#include "app/offers/OffersManager.h"
#include "app/offers/VungleOffer.h"
#include "app/platform/AndroidPlatform.h"
#include "app/platform/PlatformManager.h"
#include "app/purchase/AndroidPurchaseApi.h"
#include "app/server/AppServer.h"
#include "app/view/IOnRuntimeApp.h"
#include "app/view/MainPanelView.h"
#include "app/view/Preloader.h"
#include "app/view/elements/AvatarLoader.h"
#include "app/view/layouts/LayoutsManager.h"
#include "app/view/windows/native/AlertDialogHalf.h"
#include "app/view/zantrova/SlotArt.h"
#include "runtime/core/Application.h"
#include "runtime/core/FramePulse.h"
#include "runtime/core/Stage.h"
#include "runtime/core/Trace.h"
#include "runtime/device/Settings.h"
#include "runtime/display/DrawListRasterizer.h"
#include "runtime/net/HttpClient.h"
#include "runtime/services/AnalyticsService.h"
#include "runtime/services/BillingService.h"
#include "runtime/services/Clipboard.h"
#include "runtime/services/FacebookSdk.h"
#include "runtime/services/SocialSandboxHalves.h"
#include "runtime/services/UrlOpener.h"
#include "runtime/services/VideoSdks.h"
#include "runtime/services/WebView.h"
#include "runtime/value/Value.h"

namespace app {

namespace {
constexpr std::string_view kChannel = "application";
// Set only while an application object exists, so callers of instance() must expect null before
// and after.
Velmorin* gInstance = nullptr;
// The desktop halves' token stores (the networks' own software keeps its token on a device).
const DataLocalSaveKey kFbSandboxToken{"key_fb_sandbox_token"};
const DataLocalSaveKey kVkSandboxToken{"key_vk_sandbox_token"};
const DataLocalSaveKey kOkSandboxToken{"key_ok_sandbox_token"};

// The networks' software keeps its session in the application's encrypted store.
rt::SandboxTokenStore tokenStore(const DataLocalSaveKey& key) {
    // The two functions keep a reference to the key, so the key must outlive the store. The keys
    // above live as long as the program.
    rt::SandboxTokenStore store;
    store.load = [&key] {
        // A missing record, or one that is not text, reads as an empty token.
        const rt::Value v = LocalDataManager::load(key);
        return v.isString() ? v.asString() : std::string();
    };
    store.save = [&key](const std::string& record) { LocalDataManager::save(key, rt::Value(record), true); };
    return store;
}
}  // namespace

// The loading object makes the application object by this name.
const bool kRegistered = Preloader::Registry::define(
    Preloader::APPLICATION_CLASS, [](Preloader& loading) { return std::make_unique<Velmorin>(loading); });

// Returns null when no application is alive; rotate() relies on that to do nothing then.
Velmorin* Velmorin::instance() { return gInstance; }

// Kept outside the object because the social settings hold its address; onInvoke() replaces the
// contents, so the networks see the latest address launch.
std::vector<std::string> Velmorin::invokeArrayArguments;

// The order in here matters: later steps use the HTTP client, the tracker, the GPU runtime and the
// assets that earlier ones made. A hook's first function runs at once, which is why it may refer
// to local variables, and the undo functions run in reverse order.
Velmorin::Velmorin(Preloader& loading)
    : mLoading(loading),
      mBackend(loading.backend()),
      mDevice(loading.device()),
      mLibrary(&mMixer),
      mClassic(loading.classicStage()),
      mImmersive(loading.options().immersive) {
    (void)kRegistered;
    // The first hook, so its undo runs last and the other undo steps still find the instance.
    mHooks.add([this] { gInstance = this; },
               [this] {
                   // Cleared only if it still names this object, so a newer application is not
                   // unregistered by an older one going away.
                   if (gInstance == this) gInstance = nullptr;
               });
    const rt::Settings& settings = loading.settings();
    const Options& options = loading.options();
    // The application's own container, the loading object's topmost child.
    mHooks.add(
        [&] { mClip = &static_cast<rt::Clip&>(loading.clip().addChild(std::make_unique<rt::Clip>("application"))); },
        [this] {
            mLoading.clip().removeChild(mClip);
            mClip = nullptr;
        });
    // Comes before everything that loads local data, sends requests or writes to the log.
    configureRegistries(settings, options);

    // The directory in the options wins over the one in the settings.
    std::filesystem::path artDir = options.artDir;
    if (artDir.empty()) artDir = settings.getString("slots.art_dir");
    std::vector<std::string> artErrors;
    // With no directory the start is not even tried. A failure is only traced, and the lobby goes
    // on without the machines.
    mHasSlotArt = !artDir.empty() && SlotArt::start(mLibrary, artDir, &artErrors, settings.getString("resources.dir"));
    if (!mHasSlotArt)
        rt::traceWarning(kChannel, "slot art not loaded from " + artDir.string() +
                                       (artErrors.empty() ? "" : ": " + artErrors.front()) + "; no machine can start");

    auto& app = mBackend.application;
    mApplicationListeners.push_back(
        rt::listen(app, rt::Application::DEACTIVATE, [this](rt::Event&) { onPlatformDeactivate(); }));
    mApplicationListeners.push_back(
        rt::listen(app, rt::Application::ACTIVATE, [this](rt::Event&) { activationPath(true); }));
    // Kept apart from the other application listeners because onExiting() drops this one itself.
    mExitingListener = rt::listen(app, rt::Application::EXITING, [this](rt::Event&) { onExiting(); });
    mApplicationListeners.push_back(rt::listen(app, rt::Application::INVOKE, [this](rt::Event& e) {
        if (const auto* args = e.dataAs<rt::InvokeArgs>()) onInvoke(*args);
    }));
    // Uncaught errors become analytics exceptions and go no further.
    mApplicationListeners.push_back(rt::listen(app, rt::Application::UNCAUGHT_ERROR, [](rt::Event& e) {
        // An error without a message is still reported, as "unknown".
        const auto* error = e.dataAs<rt::UncaughtError>();
        GoogleAnalytics::sendException(error && !error->message.empty() ? error->message : "unknown");
        e.preventDefault();
        e.stopPropagation();
    }));

    // The referrer source is registered with the server class in this call, before the root view
    // exists.
    askReferrer();
    // The tracker must exist before its pointer is copied into the services below.
    startAttribution(settings);

    // The GPU display list, once, with the lobby's root view as its root; one sound output
    // for the lobby's sounds and the machines', so the mute switch reaches both.
    mGpu = std::make_unique<rt::GpuRuntime>(
        mBackend.pulse,
        rt::GpuRuntime::Options{.nativeStage = &mBackend.stage, .backend = mBackend.render, .soundMixer = &mMixer});
    mGpu->renderer().addLayer(mClassicRenderer);
    // The layouts from the stage whenever the GPU context is made (the first making counts).
    mContextListener = rt::listen(mGpu->context(), rt::GpuContext::CONTEXT3D_CREATE,
                                  [this](rt::Event&) { LayoutsManager::getInstance().init(mBackend.stage); });
    // Tried at once as well, so that the layout need not wait for the next context; resizeStage()
    // copes with a layout that is still missing.
    LayoutsManager::getInstance().init(mBackend.stage);
    mResizeListener = rt::listen(mBackend.stage, rt::Stage::RESIZE, [this](rt::Event&) { resizeStage(); });
    mHooks.add(
        [&] {
            // Settings and mixer are given before the first getInstance(), which creates the
            // assets. The undo destroys them.
            Assets::configure(settings);
            Assets::setSoundMixer(&mMixer);
            Assets::getInstance();
        },
        [] { Assets::destroyInstance(); });
    // The loader only borrows the client and the loop; the undo takes them back before the
    // destructor frees the client.
    mHooks.add([this] { AvatarLoader::setNetwork(&http(), &loop()); },
               [] { AvatarLoader::setNetwork(nullptr, nullptr); });

    GameController::Services services;
    services.loop = &mBackend.loop;
    services.device = mDevice;
    // These functions hold this object, so the root view that receives them must be gone before
    // it.
    services.isValid3DContext = [this] { return isValid3DContext(); };
    services.setLoadText = [this](const std::string& text) { setLoadText(text); };
    services.serverAddress = settings.getString("server.rest_base_url");
    services.application = &mBackend.application;
    services.notificationProjectId = settings.getString("push.project_id");
    services.makeOffersManager = options.makeOffersManager ? options.makeOffersManager : videoOffers(settings, options);
    // A plain pointer: the tracker stays owned here.
    services.tracker = mAppsFlyer.get();
    const std::filesystem::path install = Assets::getInstance().getInstallDirectory();
    services.notificationSounds = {install / QuibloNotificationManager::SOUND_NAME_ANDROID,
                                   {settings.storageDir(), install / "media" / "sounds"}};
    // The alert dialog is drawn in the window itself, above the lobby and its windows.
    if (auto* desktop = dynamic_cast<rt::DesktopNativeBridge*>(ExtensionBridge::get().get())) {
        mHooks.add(
            [&] {
                // The dialog object is disposed before the half is changed, here and in the undo,
                // so the next one is made with the bridge as it then stands.
                NativeAlert::dispose();
                mAlertHalf = std::make_shared<AlertDialogHalf>(mBackend.loop, mGpu->stage());
                desktop->addHalf(NativeAlert::EXTENSION_ID, mAlertHalf);
            },
            [this] {
                NativeAlert::dispose();
                // The bridge is looked up again, not captured, since the environment may hold
                // another one by the time of the undo.
                if (auto* bridge = dynamic_cast<rt::DesktopNativeBridge*>(ExtensionBridge::get().get()))
                    bridge->addHalf(NativeAlert::EXTENSION_ID, nullptr);
                mAlertHalf.reset();
            });
    }
    // Made after the services are filled and the layout, assets and GPU runtime are set up.
    mRootView = std::make_shared<MainPanelView>(*this, std::move(services));
    // Asked for before the stage resize below can start the GPU runtime, so the first frame is not
    // missed.
    readDeferredArtAfterFirstFrame();
    mGpu->stage().addChild(mRootView);
    // A rate of zero or less means the backend wants the stage's own rate left alone, here and on
    // activation.
    if (mBackend.frameRate > 0) mBackend.stage.setFrameRate(mBackend.frameRate);
    Preloader::setFullScreenButtonsState();
    loading.adjustForScreen(mBackend.stage.fullScreenWidth(), mBackend.stage.fullScreenHeight());
    // Last, because on a landscape stage this starts the GPU runtime, and the root view should
    // already be on its stage.
    resizeStage();
}

// The backend's own capture is preferred. Otherwise the current frame is composed and drawn in
// software at the stage's logical size, over the stage colour with its alpha forced to opaque.
rt::Bitmap Velmorin::snapshot() {
    if (mBackend.capture) return mBackend.capture();
    const rt::DisplayStage& stage = mGpu->stage();
    return rt::DrawListRasterizer::rasterize(mGpu->renderer().composeFrame(), static_cast<int>(stage.stageWidth()),
                                             static_cast<int>(stage.stageHeight()), 0xFF000000u | stage.color());
}

// Goes from outside to inside: platform events first, then the root view, then the registries, and
// last the objects that all of these borrowed.
Velmorin::~Velmorin() {
    // Nothing of the platform reaches a half-gone application.
    mTimeOut.cancel();
    mApplicationListeners.clear();
    mExitingListener.reset();
    mResizeListener.reset();
    mContextListener.reset();
    mReferrerListeners.clear();
    mOnRuntimeListeners.clear();
    // The view goes before the hooks are undone, because its services still lead to the assets,
    // the network and this object.
    if (mRootView) {
        mGpu->stage().removeChild(mRootView.get());
        mRootView.reset();
    }
    // The registries let go of what this application gave them while it all still exists.
    mHooks.undoAll();
    // Released only after the hooks, since the alert half was built on the GPU stage and other
    // registered parts borrow the HTTP client and the purchase interface.
    mGpu.reset();
    mHttp.reset();
    mPurchaseApi.reset();
}

// Fills the global registries from settings and options. An object given in the options replaces
// the desktop default, which is how another platform or a test supplies its own service.
void Velmorin::configureRegistries(const rt::Settings& settings, const Options& options) {
    const std::filesystem::path storage = settings.storageDir();
    // The storage directory comes first, as the token stores and other local data are read from
    // it.
    LocalDataManager::setStorageDirectory(storage);
    AndroidPlatform::configure(settings);
    AppServer::configure(settings);

    Log& log = Log::getInstance();
    log.setClock(&mBackend.loop.clock());
    mHooks.add(
        [&] {
            log.setClipboard(options.clipboard
                                 ? options.clipboard
                                 : std::shared_ptr<rt::Clipboard>(rt::DesktopClipboard::forSystem(mBackend.loop)));
        },
        [] { Log::getInstance().setClipboard(nullptr); });
    // The console stands on the classic layer above everything else and takes the lobby's
    // logical units once the layout exists.
    mHooks.add(
        [&] {
            // The geometry is asked for through a function, not stored, so the console can change
            // to layout units when the layout appears.
            log.setConsole(std::make_unique<ConsoleClip>(mClip, [this] {
                const LayoutsManager& layouts = LayoutsManager::getInstance();
                if (layouts.isInitLayout()) {
                    const ILayout& l = layouts.getLayout();
                    return ConsoleClip::Geometry{l.getWight(), l.getHeight(), l.getScale()};
                }
                // Until then the stage's pixels are used at scale 1, with at least 1 in each
                // direction so that no size is zero.
                return ConsoleClip::Geometry{std::max(1.0, double(mBackend.stage.stageWidth())),
                                             std::max(1.0, double(mBackend.stage.stageHeight())), 1.0};
            }));
        },
        [] { Log::getInstance().setConsole(nullptr); });
    const std::string secret = settings.getString("server.vendor_secret");
    if (!secret.empty()) log.addSecret(secret);
    // Registered with the log before the purchase interface below receives the same key. A setting
    // left empty is not registered.
    const std::string purchaseKey = settings.getString("billing.purchase_key");
    if (!purchaseKey.empty()) log.addSecret(purchaseKey);

    mHooks.add([this] { LayoutsManager::getInstance().setImmersiveMode(mImmersive); },
               [] { LayoutsManager::getInstance().setImmersiveMode(nullptr); });

    // Without a supplied service, analytics go to log files under the storage directory.
    GoogleAnalytics::setService(
        options.analytics ? options.analytics : std::make_shared<rt::LogFileAnalyticsService>(storage / "analytics"));

    rt::HttpClientConfig http;
    http.extraCaFile = settings.getString("tls.ca_file");
    // A response body may hold at most 4 MiB, that is 4,194,304 bytes.
    http.maxBodyBytes = 4ull * 1024 * 1024;
    // Must exist before configureSocial(), which hands out references to it.
    mHttp = std::make_unique<rt::HttpClient>(mBackend.loop, http);
    // Wraps the real opener, so addresses in the application's own schemes come back to it instead
    // of leaving. The schemes are filled in by configureSocial().
    mUrlOpener = std::make_shared<rt::OwnSchemeUrlOpener>(
        mBackend.loop, mBackend.application,
        options.urlOpener ? options.urlOpener : std::make_shared<rt::DesktopUrlOpener>(mBackend.loop));
    configureSocial(settings, options);
    // The function shares ownership of the opener, so a link can still be opened while the
    // registration stands; the undo lets go of it.
    mHooks.add(
        [this] { LinkAction::setUrlOpener([opener = mUrlOpener](const std::string& url) { opener->open(url); }); },
        [] { LinkAction::setUrlOpener(nullptr); });
    mSupportMail = settings.getString("support.mail");
    mModulesPublicKey = settings.getString("modules.public_key");
    mModulesDir = storage / "modules";
    mWebRoot = settings.getString(SETTING_WEB_ROOT);
    // The default goes in first because back() needs a string that is not empty. The closing slash
    // lets paths be appended directly: "a/b" becomes "a/b/".
    if (mWebRoot.empty()) mWebRoot = DEFAULT_WEB_ROOT;
    if (mWebRoot.back() != '/') mWebRoot += '/';

    // The store's purchase interface lives as long as the application and runs on its loop.
    // On the desktop the store is the billing sandbox at "billing.sandbox_url", the device's id
    // naming the player's store account.
    auto billing = options.billing ? options.billing
                                   : std::make_shared<rt::DesktopBillingService>(
                                         &mBackend.loop, settings.getString("billing.sandbox_url"), mDevice.deviceId());
    mPurchaseApi = std::make_unique<AndroidPurchaseApi>(std::move(billing), mBackend.loop,
                                                        settings.getString("billing.purchase_key"));
    // The platform class gets a plain pointer, which the undo clears before the destructor frees
    // the interface.
    mHooks.add([this] { AndroidPlatform::setPurchaseApi(mPurchaseApi.get()); },
               [] { AndroidPlatform::setPurchaseApi(nullptr); });

    // On the desktop the game services are the sandbox at "game_services.sandbox_url", the
    // device's id naming the player.
    mGameServices = options.gameServices
                        ? options.gameServices
                        : std::make_shared<rt::DesktopGameServices>(
                              &mBackend.loop, settings.getString("game_services.sandbox_url"), mDevice.deviceId());
    mGameServicesIds = GameServicesIds::fromSettings(settings);

    // The desktop keeps the planned notifications in the storage directory and shows those due
    // in the background through the desktop's notification service.
    if (auto* desktop = dynamic_cast<rt::DesktopNativeBridge*>(ExtensionBridge::get().get())) {
        mHooks.add(
            [&] {
                // As with the alert dialog, an instance made earlier is destroyed before the half
                // behind it changes.
                PushNotification::destroyInstance();
                mPushHalf =
                    std::make_shared<rt::DesktopPushHalf>(mBackend.loop, &mBackend.application, storage,
                                                          std::make_shared<rt::FreedesktopNotifier>(), "Tolvane Slots");
                desktop->addHalf(PushNotification::EXTENSION_ID, mPushHalf);
            },
            [] {
                PushNotification::destroyInstance();
                if (auto* bridge = dynamic_cast<rt::DesktopNativeBridge*>(ExtensionBridge::get().get()))
                    bridge->addHalf(PushNotification::EXTENSION_ID, nullptr);
            });
    }
}

// Prepares the networks' settings, return addresses and desktop halves. It runs in the middle of
// configureRegistries(), after the HTTP client and the address opener were made, and uses both.
void Velmorin::configureSocial(const rt::Settings& settings, const Options& options) {
    SocialSettings social = SocialSettings::fromSettings(settings);
    if (!social.okAppSecret.empty()) Log::getInstance().addSecret(social.okAppSecret);
    if (!social.okAppKey.empty()) Log::getInstance().addSecret(social.okAppKey);
    social.facebook = options.facebook ? options.facebook
                                       : std::make_shared<rt::DesktopFacebookSdk>(
                                             mBackend.loop, *mHttp, settings.getString("social.fb.sandbox_url"),
                                             tokenStore(kFbSandboxToken));
    social.clock = &mBackend.loop.clock();
    // The address of the static list is passed, not a copy, so arguments arriving later are seen
    // too.
    social.invokeArguments = &invokeArrayArguments;
    // The system gives the application its own return addresses back.
    std::vector<std::string> schemes;
    // An application id of 123 for the "fb" prefix gives the scheme "fb123". An empty id is
    // skipped, otherwise the bare prefix would be claimed as a scheme.
    for (const auto& [prefix, id] :
         {std::pair<const char*, std::string>{"fb", social.fbAppId}, {"vk", social.vkAppId}, {"ok", social.okAppId}})
        if (!id.empty()) schemes.push_back(prefix + id);
    // The cast holds because configureRegistries() has just created the opener as this very type.
    static_cast<rt::OwnSchemeUrlOpener&>(*mUrlOpener).setOwnSchemes(std::move(schemes));
    // The bridge and the networks' settings live as long as the application.
    mHooks.add(
        [&] {
            // Moving out of the local variable is possible because this part of the hook runs at
            // once and only once. After it, the local settings must not be read again.
            SocialSettings::set(std::move(social));
            ExtensionBridge::setEnvironment(
                &mBackend.loop, &mBackend.application,
                [opener = mUrlOpener](const std::string& url) { return opener->open(url); });
        },
        [] {
            // The undo takes the loop, the application and the opener away from the bridge before
            // the settings are emptied.
            ExtensionBridge::setEnvironment(nullptr, nullptr, nullptr);
            SocialSettings::set({});
        });
    mMakeWebView = options.makeWebView;

    // On the desktop the VK and OK native halves are the sandboxes' clients; their token store is
    // the application's encrypted one.
    if (auto* desktop = dynamic_cast<rt::DesktopNativeBridge*>(ExtensionBridge::get().get())) {
        // Builds one network's configuration from its short name: "vk" reads the setting
        // "social.vk.sandbox_url". The address opener is shared, the token key belongs to the one
        // network.
        auto half = [&](const char* network, const DataLocalSaveKey& key) {
            rt::SandboxHalfConfig c;
            c.sandboxUrl = settings.getString(std::string("social.") + network + ".sandbox_url");
            c.openAddress = [opener = mUrlOpener](const std::string& url) { return opener->open(url); };
            c.tokens = tokenStore(key);
            return c;
        };
        mHooks.add(
            [&] {
                desktop->addHalf(Vkontakte::EXTENSION_ID, std::make_shared<rt::DesktopVkHalf>(
                                                              mBackend.loop, *mHttp, half("vk", kVkSandboxToken)));
                desktop->addHalf(Odnoklassniki::EXTENSION_ID, std::make_shared<rt::DesktopOkHalf>(
                                                                  mBackend.loop, *mHttp, half("ok", kOkSandboxToken)));
            },
            [] {
                // Looked up afresh for the same reason as in the alert hook; with no desktop
                // bridge there is nothing to take back.
                if (auto* bridge = dynamic_cast<rt::DesktopNativeBridge*>(ExtensionBridge::get().get())) {
                    bridge->addHalf(Vkontakte::EXTENSION_ID, nullptr);
                    bridge->addHalf(Odnoklassniki::EXTENSION_ID, nullptr);
                }
            });
    }
    // The networks' sessions go first, while their native halves are still there.
    mHooks.add([] {},
               [] {
                   // This hook exists only for its undo. It must stay the last one added here:
                   // undone in reverse order, it runs before the halves and the bridge environment
                   // are withdrawn.
                   SocialNetwork::reset();
                   ChartBoostOffer::reset();
                   VungleOffer::reset();
                   Vkontakte::reset();
                   Odnoklassniki::reset();
               });
}

std::function<std::unique_ptr<IOffersManager>(const std::string&, const rt::Value&, IDataChangedView&,
                                              const std::string&)>
Velmorin::videoOffers(const rt::Settings& settings, const Options& options) {
    // Used only when the options bring no offers maker of their own. The SDK objects are created
    // once here.
    OfferNetworks networks = OfferNetworks::fromSettings(settings);
    if (!networks.chartboostSignature.empty()) Log::getInstance().addSecret(networks.chartboostSignature);
    // On the desktop the networks' SDKs are the video sandbox's clients.
    const std::string sandbox = settings.getString("video.sandbox_url");
    networks.chartboost = options.chartboost
                              ? options.chartboost
                              : std::make_shared<rt::DesktopChartboostSdk>(mBackend.loop, *mHttp, sandbox);
    networks.adColony =
        options.adColony ? options.adColony : std::make_shared<rt::DesktopAdColonySdk>(mBackend.loop, *mHttp, sandbox);
    networks.vungle =
        options.vungle ? options.vungle : std::make_shared<rt::DesktopVungleSdk>(mBackend.loop, *mHttp, sandbox);
    // The returned function keeps its own copy of the networks, so it works after this call has
    // ended, and the managers it makes share the same SDK objects.
    return [networks](const std::string& userId, const rt::Value& offers, IDataChangedView& view,
                      const std::string& version) -> std::unique_ptr<IOffersManager> {
        OffersManager::Environment environment;
        environment.networks = networks;
        // A video may leave the screen turned, so a success puts the stage back to landscape. The
        // call is static and does nothing once the application is gone.
        environment.onSuccess = [] { Velmorin::rotate(); };
        return std::make_unique<OffersManager>(userId, offers, view, version, std::move(environment));
    };
}

std::unique_ptr<rt::WebView> Velmorin::makeWebView() {
    // Each call gives the caller a new view, from the options' maker if there is one.
    if (mMakeWebView) return mMakeWebView();
    return std::make_unique<rt::DesktopWebView>(mBackend.loop, *mHttp);
}

// Handles both launches by address and launches from a notification. Only an address launch
// replaces the stored arguments; other launches leave the last ones in place.
void Velmorin::onInvoke(const rt::InvokeArgs& args) {
    // Local data is initialised before the statistics below are loaded.
    LocalDataManager::init();
    if (args.reason == rt::InvokeReason::Url) invokeArrayArguments = args.arguments;
    if (args.reason != rt::InvokeReason::Notification || args.arguments.empty()) return;
    // The payload is outside input: anything but an object with a "notify_id" counts nothing.
    const auto payload = rt::Value::fromJsonText(args.arguments.front());
    if (!payload || !payload->isMap()) return;
    const rt::Value& id = payload->get("notify_id");
    if (id.isNull()) return;
    // A string id is taken without quotes and another value as its JSON text, so "17" and 17 are
    // both counted as 17.
    const std::string text = id.isString() ? id.asString() : id.toJsonText().value_or("");
    Stats::load()->serverNotifications.add(text);
}

// Creates the tracker and writes its answers to the log. The listeners are attached before
// tracking starts, so an immediate answer is not lost.
void Velmorin::startAttribution(const rt::Settings& settings) {
    mAppsFlyer = std::make_unique<DesktopAttributionTracker>(mBackend.loop);
    for (const char* type : {IAttributionTracker::ATTRIBUTION_DATA_LOADED, IAttributionTracker::ATTRIBUTION_FAILURE,
                             IAttributionTracker::APP_OPEN_ATTRIBUTION}) {
        mAppsFlyer->addEventListener(type, [type](rt::Event& e) {
            // An event without text data is logged with an empty data part.
            const std::string* data = e.dataAs<std::string>();
            Log::getInstance().addToLog(LogType::PLATFORM,
                                        std::string("-- Event: ") + type + "; Data: " + (data ? *data : std::string()));
        });
    }
    mAppsFlyer->startTracking(settings.getString(SETTING_ATTRIBUTION_KEY),
                              settings.getString(SETTING_ATTRIBUTION_APP_ID));
}

// Listeners and the referrer source are in place before the question is asked, in case the answer
// comes during the call.
void Velmorin::askReferrer() {
    CampaignReferrer& referrer = CampaignReferrer::getInstance();
    mReferrerListeners.push_back(
        rt::listen(referrer, CampaignReferrerEvent::REFERRER_RECEIVED_SUCCESSFUL, [this](rt::Event& e) {
            // An event of another type gives an empty text, which onReferrer() treats as an error.
            const auto* answer = dynamic_cast<const CampaignReferrerEvent*>(&e);
            onReferrer(true, answer ? answer->data : std::string());
        }));
    mReferrerListeners.push_back(rt::listen(referrer, CampaignReferrerEvent::REFERRER_RECEIVED_FAILED,
                                            [this](rt::Event&) { onReferrer(false, {}); }));
    // The source reads the member when called, so a request made before the answer sees the value
    // as it is then and later ones see the referrer.
    mHooks.add([this] { AppServer::setReferrerSource([this] { return mReferrer; }); },
               [] { AppServer::setReferrerSource(nullptr); });
    referrer.getReferrer();
}

// Only a received answer with text is stored. An empty one is logged as an error and leaves the
// referrer unchanged.
void Velmorin::onReferrer(bool received, const std::string& data) {
    if (received && !data.empty()) {
        mReferrer = data;
        Log::getInstance().addToLog(LogType::PLATFORM, "REFERRER  = " + data);
    } else {
        Log::getInstance().addToLog(LogType::PLATFORM, "REFERRER ERROR");
    }
    // One answer is all: both outcomes stop being heard.
    const auto heard = std::exchange(mReferrerListeners, {});
}

// Spreads the rest of the art over time: nothing starts before the first frame, so that frame is
// not held up, and then one timer tick loads one item, leaving the loop free in between.
void Velmorin::readDeferredArtAfterFirstFrame() {
    if (mLibrary.deferredCount() == 0) return;
    mFirstFrameListener = rt::listen(*mGpu, rt::GpuRuntime::ENTER_FRAME, [this](rt::Event&) {
        // One frame is enough; dropping the listener keeps later frames from starting another
        // timer.
        mFirstFrameListener.reset();
        mDeferredArt = rt::Timer::every(mBackend.loop, DEFERRED_ART_STEP_MS, [this] {
            // A true result means there may be more to do at the next tick. On false the timer
            // stops and the errors gathered on the way are traced together.
            if (mLibrary.loadNextDeferred()) return;
            mDeferredArt.cancel();
            for (const std::string& e : mLibrary.deferredErrors()) rt::traceWarning(kChannel, "slot art: " + e);
        });
    });
}

// Null and repeated listeners are ignored, so one listener is told once per round. The list does
// not own them: a listener must remove itself before it is destroyed.
void Velmorin::addRuntimeListener(IOnRuntimeApp* listener) {
    if (listener &&
        std::find(mOnRuntimeListeners.begin(), mOnRuntimeListeners.end(), listener) == mOnRuntimeListeners.end())
        mOnRuntimeListeners.push_back(listener);
}

// Removing a listener that is not in the list changes nothing.
void Velmorin::removeRuntimeListener(IOnRuntimeApp* listener) {
    mOnRuntimeListeners.erase(std::remove(mOnRuntimeListeners.begin(), mOnRuntimeListeners.end(), listener),
                              mOnRuntimeListeners.end());
}

// Brings a stage that is higher than wide back to landscape; a square or wide one is left alone.
void Velmorin::rotate() {
    Velmorin* application = instance();
    if (!application) return;
    rt::Stage& stage = application->stage();
    if (stage.fullScreenHeight() <= stage.fullScreenWidth()) return;
    using O = rt::Stage::Orientation;
    // Stage and device turn in opposite senses: a device rotated to the right needs the stage
    // rotated to the left, and the reverse. Other orientations are passed on as they are.
    const O device = stage.deviceOrientation();
    stage.setOrientation(device == O::RotatedRight  ? O::RotatedLeft
                         : device == O::RotatedLeft ? O::RotatedRight
                                                    : device);
    stage.setAspectRatio(rt::Stage::AspectRatio::Landscape);
}

void Velmorin::setLoadText(const std::string& text) { mLoading.setLoadText(text); }

const std::string& Velmorin::loadText() const { return mLoading.loadText(); }

rt::Clip* Velmorin::getLoadObject() const { return mLoading.getLoadObject(); }

// The loading object gives null for its picture once it was removed, and that serves as the flag
// here.
bool Velmorin::isLoadRemoved() const { return getLoadObject() == nullptr; }

// A picture that exists but is hidden does not count as on screen.
bool Velmorin::isLoadingOnScreen() const {
    const rt::Clip* picture = mLoading.getLoadObject();
    return picture && picture->visible();
}

// Ends the loading phase; a second call does nothing. Hiding comes before removing because
// setLoadingVisible() returns early once the picture is gone.
void Velmorin::removeLoadBitmap() {
    if (isLoadRemoved()) return;
    setLoadingVisible(false);
    // Later stage resizes are no longer followed by themselves; after this the size is set again
    // only when activation restarts the GPU runtime.
    mResizeListener.reset();
    mBackend.stage.setColor(Preloader::STAGE_COLOR);
    if (!mBackend.stage.autoOrients()) mBackend.stage.setAutoOrients(true);
    mLoading.removeLoadBitmap();
    rt::traceInfo(kChannel, "loading screen removed");
    // Runs the activation again, so that listeners waiting for the loading object can be told. It
    // has no effect on them if the platform has not really activated.
    if (mLoading.isActivate()) activationPath(false);
}

void Velmorin::setLoadingVisible(bool flag) {
    if (isLoadRemoved()) return;
    // Activation comes before the change, so drawing is running when the picture appears or goes.
    if (mLoading.isActivate()) activationPath(false);
    mLoading.setLoadingVisible(flag);
}

// The runtime must exist, be started and have a usable context; a stopped runtime counts as not
// valid even if its context survived.
bool Velmorin::isValid3DContext() const { return mGpu && mGpu->isStarted() && mGpu->context().valid(); }

// Ignores a stage that is not wider than high, so the GPU runtime waits for landscape before its
// first start.
void Velmorin::resizeStage() {
    const rt::Stage& stage = mBackend.stage;
    if (!mGpu || stage.stageWidth() <= stage.stageHeight()) return;
    const LayoutsManager& layouts = LayoutsManager::getInstance();
    if (layouts.isInitLayout()) {
        // With a layout the GPU stage is measured in its logical units, otherwise in the native
        // stage's own size.
        mGpu->stage().setStageSize(layouts.getLayout().getWight(), layouts.getLayout().getHeight());
    } else {
        mGpu->stage().setStageSize(stage.stageWidth(), stage.stageHeight());
    }
    if (!mGpu->isStarted()) mGpu->start();
}

// The reverse of activationPath(). The flag and the waiting retry are cleared first, so no
// listener is told of an activation after this.
void Velmorin::onPlatformDeactivate() {
    mIsRealActivate = false;
    mTimeOut.cancel();
    // A copy: a listener may register or leave while it is told.
    const auto listeners = mOnRuntimeListeners;
    for (IOnRuntimeApp* l : listeners) l->onDeactivate();
    // After the listeners, which still draw the synchronization window.
    if (mGpu) mGpu->stop();
    // Stops frames in the background; activationPath() sets the rate again.
    if (mBackend.frameRate > 0) mBackend.stage.setFrameRate(0);
}

// The platform's event passes true, the loading screen's steps pass false. False can restart
// drawing but does not by itself count as an activation.
void Velmorin::activationPath(bool real) {
    if (real) mIsRealActivate = true;
    if (mBackend.frameRate > 0) mBackend.stage.setFrameRate(mBackend.frameRate);
    // The size is set again after a restart, since the stage may have changed while drawing was
    // stopped.
    if (mGpu && !mGpu->isStarted()) {
        mGpu->start();
        resizeStage();
    }
    // Drops a retry still waiting, so that only one chain of them runs.
    mTimeOut.cancel();
    notifyWhenValid();
}

// Tells the listeners when everything is ready, or tries again later. The flag stays set
// afterwards, so a further activationPath(false) before the next deactivation tells them again,
// and onActivate() must bear being repeated.
void Velmorin::notifyWhenValid() {
    if (!mIsRealActivate) return;
    Preloader::setFullScreenButtonsState();
    if (!isValid3DContext() || !mLoading.isActivate()) {
        // Waits for both the context and the loading object. The timer is a member, so
        // deactivation and the destructor can cancel it.
        mTimeOut = rt::Timer::after(mBackend.loop, ACTIVATE_RETRY_MS, [this] { notifyWhenValid(); });
        return;
    }
    // Copied for the same reason as in onPlatformDeactivate(): the list may change while it is
    // walked.
    const auto listeners = mOnRuntimeListeners;
    for (IOnRuntimeApp* l : listeners) l->onActivate();
}

// The listener is dropped first, so the exit is handled once, and then drawing stops. The other
// parts are left to the destructor.
void Velmorin::onExiting() {
    mExitingListener.reset();
    if (mGpu) mGpu->stop();
}

}  // namespace app
