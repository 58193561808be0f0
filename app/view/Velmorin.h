#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/clip/ClipLibrary.h"
#include "runtime/clip/ClipRenderer.h"
#include "runtime/clip/ClipStage.h"
#include "runtime/core/Application.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/device/DeviceInfo.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/services/DesktopNotifications.h"
#include "runtime/services/GameServices.h"
#include "runtime/sound/SoundMixer.h"

#include "app/view/ProcessHooks.h"
#include "app/view/windows/native/rating/GooglePlayGameServices.h"

namespace rt {
class AnalyticsService;
class Application;
class BillingService;
class Clipboard;
class FramePulse;
class RenderBackend;
class Settings;
class Stage;
class HttpClient;
class UrlOpener;
class Value;
class FacebookSdk;
class ChartboostSdk;
class AdColonySdk;
class VungleSdk;
class WebView;
}  // namespace rt

namespace app {

class AlertDialogHalf;
class AndroidPurchaseApi;
class IAttributionTracker;
class IDataChangedView;
class IImmersiveMode;
class IOnRuntimeApp;
class MainPanelView;
class IOffersManager;
class Preloader;

// The application object and the one place where the application is put together: it
// configures the lobby's registries from the settings, owns the sound output, the slot art and
// the GPU display list, builds the lobby's root view as the display list's root, and turns the
// platform's background and foreground into its runtime listeners' calls. The loading object
// (Preloader) makes it by its registered name once the application's content has loaded;
// main() makes the loading object over a backend, integration tests the same against the dev
// server.
class Velmorin {
public:
    // What the application runs on, made by whoever starts it (main() or a test). All of it
    // outlives the application object.
    struct Backend {
        rt::EventLoop& loop;
        rt::Application& application;
        rt::FramePulse& pulse;
        rt::Stage& stage;
        // Shows the frames; none: the GPU display list draws into a headless recorder.
        rt::RenderBackend* render = nullptr;
        // The frame rate while active; 0 leaves the frames to whoever ticks the pulse.
        double frameRate = 60;
        // What the screen shows, read back from a window; none: the frame painted (headless).
        std::function<rt::Bitmap()> capture = nullptr;
    };

    // Choices of the starter that are not build settings.
    struct Options {
        // The slot machines' art descriptions; empty: "slots.art_dir" of the settings.
        std::filesystem::path artDir;
        // The device description; none: read from the settings and the system.
        std::optional<rt::DeviceInfo> device;
        // The device services; none: the desktop sides.
        std::shared_ptr<rt::AnalyticsService> analytics;
        std::shared_ptr<rt::BillingService> billing;
        std::shared_ptr<rt::Clipboard> clipboard;
        // The device's immersive full-screen facility; none: the platform has none.
        std::shared_ptr<IImmersiveMode> immersive;
        // Opens web and mail addresses; none: the desktop's opener. The application's own
        // schemes come back to it as URL invocations either way.
        std::shared_ptr<rt::UrlOpener> urlOpener;
        // The Facebook SDK; none: the desktop's, over the Facebook sandbox.
        std::shared_ptr<rt::FacebookSdk> facebook;
        // The game services; none: the desktop's, over the game-services sandbox.
        std::shared_ptr<rt::GameServicesClient> gameServices;
        // Makes the in-application web views; none: the desktop's.
        std::function<std::unique_ptr<rt::WebView>()> makeWebView;
        // The video networks' SDKs; none: the desktop's, over the video sandbox at
        // "video.sandbox_url".
        std::shared_ptr<rt::ChartboostSdk> chartboost;
        std::shared_ptr<rt::AdColonySdk> adColony;
        std::shared_ptr<rt::VungleSdk> vungle;
        // The rewarded-video offers; none: the offers manager over the three networks.
        std::function<std::unique_ptr<IOffersManager>(const std::string& userId, const rt::Value& offers,
                                                      IDataChangedView& view, const std::string& version)>
            makeOffersManager;
    };

    // The settings key of the site address the terms row falls back to (ends with "/").
    static constexpr const char* SETTING_WEB_ROOT = "site.web_root";
    static constexpr const char* DEFAULT_WEB_ROOT = "https://tolvane.example/";

    static constexpr double ACTIVATE_RETRY_MS = 500;
    // Once the lobby has drawn its first frame, the machines' art is read one file per step.
    static constexpr double DEFERRED_ART_STEP_MS = 16;
    // The attribution service's developer key and the store's application id.
    static constexpr const char* SETTING_ATTRIBUTION_KEY = "attribution.developer_key";
    static constexpr const char* SETTING_ATTRIBUTION_APP_ID = "attribution.app_id";

    // Made by the loading object, which it stands in and takes its backend, settings and
    // options from.
    explicit Velmorin(Preloader& loading);
    ~Velmorin();
    Velmorin(const Velmorin&) = delete;
    Velmorin& operator=(const Velmorin&) = delete;

    // The application object while it lives, or null.
    static Velmorin* instance();
    // The attribution interface: the login asks it for the conversion data.
    IAttributionTracker* getAppsFlyer() const { return mAppsFlyer.get(); }
    // The arguments of the last invocation by an address; the social controller clears them
    // when a social login starts and at a social logout.
    static std::vector<std::string> invokeArrayArguments;

    // Turns a device that reports portrait to landscape: the stage follows the device's turn
    // (left and right swapped) and keeps to landscape.
    static void rotate();

    // The install referrer; none until the device answered.
    const std::optional<std::string>& getReferrer() const { return mReferrer; }

    void addRuntimeListener(IOnRuntimeApp* listener);
    void removeRuntimeListener(IOnRuntimeApp* listener);

    // The loading screen's text line, and its removal (the first credit, a duplicate login or
    // a login error while no window is open). While the loading picture is on the layer, each
    // showing or hiding runs the activation path again, and the removal runs it before and
    // after.
    void setLoadText(const std::string& text);
    void removeLoadBitmap();
    bool isLoadRemoved() const;
    // The loading picture's container, null once removed.
    rt::Clip* getLoadObject() const;
    // Shows or hides the loading screen while it exists; nothing once it is removed.
    void setLoadingVisible(bool flag);
    // The loading screen exists and is shown.
    bool isLoadingOnScreen() const;
    const std::string& loadText() const;
    // The loading object, which holds the application object.
    Preloader& preloader() { return mLoading; }
    // The device's immersive facility, or null.
    IImmersiveMode* immersiveMode() const { return mImmersive.get(); }

    // The GPU display list exists, is started and its context is valid.
    bool isValid3DContext() const;
    // Follows a stage resize: the GPU stage takes the layout's size (the screen's long by short
    // side before the layout exists) and starts when stopped.
    void resizeStage();

    rt::EventLoop& loop() { return mBackend.loop; }
    rt::Application& application() { return mBackend.application; }
    rt::FramePulse& pulse() { return mBackend.pulse; }
    rt::Stage& stage() { return mBackend.stage; }
    rt::GpuRuntime& gpu() { return *mGpu; }
    rt::ClipStage& classicStage() { return mClassic; }
    // The application object's own container on the classic layer (the debug console's).
    rt::Clip& clip() { return *mClip; }
    rt::ClipRenderer& classicRenderer() { return mClassicRenderer; }
    // The current frame of both layers as a picture: what the window shows, or headless the
    // PNG painter's picture of the frame at the stage's size.
    rt::Bitmap snapshot();
    rt::ClipLibrary& library() { return mLibrary; }
    // The client of pictures from outside addresses (news, avatars).
    rt::HttpClient& http() { return *mHttp; }
    rt::UrlOpener& urlOpener() { return *mUrlOpener; }
    // A new in-application web view.
    std::unique_ptr<rt::WebView> makeWebView();
    const std::string& supportMail() const { return mSupportMail; }
    const std::shared_ptr<rt::GameServicesClient>& gameServices() const { return mGameServices; }
    const GameServicesIds& gameServicesIds() const { return mGameServicesIds; }
    // The desktop's notification half; null on a device bridge.
    const rt::DesktopPushHalf* pushHalf() const { return mPushHalf.get(); }
    // The desktop's alert dialog half; null on a device bridge.
    const AlertDialogHalf* alertHalf() const { return mAlertHalf.get(); }
    const std::string& webRoot() const { return mWebRoot; }
    // The setting "modules.public_key" (hex) and where downloaded slot modules are kept.
    const std::string& modulesPublicKey() const { return mModulesPublicKey; }
    const std::filesystem::path& modulesDir() const { return mModulesDir; }
    rt::SoundMixer& mixer() { return mMixer; }
    const rt::DeviceInfo& device() const { return mDevice; }
    // Whether the slot art loaded; without it no machine can start.
    bool hasSlotArt() const { return mHasSlotArt; }
    MainPanelView& rootView() { return *mRootView; }
    const MainPanelView& rootView() const { return *mRootView; }

private:
    void configureRegistries(const rt::Settings& settings, const Options& options);
    void onPlatformDeactivate();
    // A platform activation (real) or a change of the loading screen.
    void activationPath(bool real);
    void notifyWhenValid();
    void onExiting();
    void onInvoke(const rt::InvokeArgs& args);
    void askReferrer();
    void configureSocial(const rt::Settings& settings, const Options& options);
    void startAttribution(const rt::Settings& settings);
    // The offers manager's maker over the video networks of the settings.
    std::function<std::unique_ptr<IOffersManager>(const std::string&, const rt::Value&, IDataChangedView&,
                                                  const std::string&)>
    videoOffers(const rt::Settings& settings, const Options& options);
    void onReferrer(bool received, const std::string& data);
    // The machines' art the start deferred, read on the loop after the lobby's first frame.
    void readDeferredArtAfterFirstFrame();

    Preloader& mLoading;
    Backend mBackend;
    // The process-wide settings this application made; undone in the destructor, newest first.
    ProcessHooks mHooks;
    rt::DeviceInfo mDevice;
    rt::SoundMixer mMixer;
    rt::ClipLibrary mLibrary;
    // The loading object's classic layer, drawn above the GPU list in every frame.
    rt::ClipStage& mClassic;
    rt::ClipRenderer mClassicRenderer{mClassic};
    rt::Clip* mClip = nullptr;
    std::shared_ptr<IImmersiveMode> mImmersive;
    std::unique_ptr<AndroidPurchaseApi> mPurchaseApi;
    // Before the GPU list and the root view, whose controller listens to it.
    std::unique_ptr<IAttributionTracker> mAppsFlyer;
    std::unique_ptr<rt::GpuRuntime> mGpu;
    std::shared_ptr<MainPanelView> mRootView;
    std::vector<IOnRuntimeApp*> mOnRuntimeListeners;
    std::vector<rt::Subscription> mApplicationListeners;
    rt::Subscription mExitingListener;
    std::function<std::unique_ptr<rt::WebView>()> mMakeWebView;
    std::shared_ptr<rt::DesktopPushHalf> mPushHalf;
    std::shared_ptr<AlertDialogHalf> mAlertHalf;
    rt::Subscription mResizeListener;
    rt::Subscription mContextListener;
    rt::Timer mTimeOut;
    bool mIsRealActivate = true;
    bool mHasSlotArt = false;
    rt::Subscription mFirstFrameListener;
    rt::Timer mDeferredArt;
    std::optional<std::string> mReferrer;
    std::vector<rt::Subscription> mReferrerListeners;
    std::unique_ptr<rt::HttpClient> mHttp;
    std::shared_ptr<rt::UrlOpener> mUrlOpener;
    std::string mSupportMail;
    std::shared_ptr<rt::GameServicesClient> mGameServices;
    GameServicesIds mGameServicesIds;
    std::string mWebRoot;
    std::string mModulesPublicKey;
    std::filesystem::path mModulesDir;
};

}  // namespace app
