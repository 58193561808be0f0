/*
 * Sets up the game session and answers questions about the device and the connection. The
 * constructor builds the notification, shop, network and social controllers, subscribes to push
 * and network events, and begins the login as its last step. Factories in the services replace the
 * default controllers where they are given. The order counts: the network and social controllers
 * take the vendor id, which is set while the device is described.
 */
#include "app/controller/GameController.h"

#include "app/platform/PlatformManager.h"

#include <exception>
#include <utility>

#include "app/GoogleAnalytics.h"
#include "app/LocalDataManager.h"
#include "app/controller/SocialController.h"
#include "app/controller/SocialSettings.h"
#include "app/domain/ResponseValues.h"
#include "app/extensions/PushNotification.h"
#include "app/extensions/PushNotificationEvent.h"
#include "app/localisation/LanguageManager.h"
#include "runtime/core/Trace.h"
#include "runtime/device/LocalTime.h"
#include "runtime/display/GpuContext.h"

namespace app {

namespace {

using RV = ResponseValues;

bool isLoopbackHost(const std::string& url) {
    std::string rest = url;
    const size_t scheme = rest.find("://");
    if (scheme != std::string::npos) rest = rest.substr(scheme + 3);
    std::string host;
    if (!rest.empty() && rest.front() == '[') {
        // An IPv6 host holds colons itself, so its brackets mark the end: in "[::1]:8080" the ']'
        // is at 4, and 3 characters from 1 give "::1". Without a closing bracket the whole rest is
        // taken.
        host = rest.substr(1, rest.find(']') == std::string::npos ? std::string::npos : rest.find(']') - 1);
    } else {
        host = rest.substr(0, rest.find_first_of(":/?#"));
    }
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace

std::string GameController::mVersion = "0.1.0";

const std::string& GameController::getVersion() { return mVersion; }

// The base class is initialised before the members, so services.loop is read before services is
// moved away. The body must use mServices, not the emptied parameter.
GameController::GameController(IDataChangedView& view, Services services)
    : GameControllerData(services.loop), mDataChangeView(view), mServices(std::move(services)) {
    mStartMs = nowMs();
    // 1-3. The view and the version are kept; the tick's registry is a member; the local reminders
    // read the session through this controller.
    mIsReopenSlot = false;
    mIsInitUser = false;
    // It receives this controller while the shop, network and social controllers do not exist yet,
    // so its construction must not use them.
    mNotificationController =
        mServices.makeNotificationController
            ? mServices.makeNotificationController(*this)
            : std::make_unique<LocalNotificationController>(
                  this, mServices.loop->clock(), rt::SystemTimeZone::instance(),
                  std::make_unique<QuibloNotificationManager>(mServices.loop, rt::SystemTimeZone::instance(),
                                                              mServices.notificationSounds));
    // 4. Openings from a server notification are counted.
    PushNotification& push = PushNotification::getInstance();
    if (push.isPushNotificationSupported()) {
        for (const char* type : {PushNotificationEvent::COMING_FROM_NOTIFICATION_EVENT,
                                 PushNotificationEvent::APP_BROUGHT_TO_FOREGROUND_FROM_NOTIFICATION_EVENT,
                                 PushNotificationEvent::APP_STARTED_IN_BACKGROUND_FROM_NOTIFICATION_EVENT}) {
            mNotificationListeners.push_back(
                rt::listen(push, type, guard("notification", [this](rt::Event& e) { onNotification(e); })));
        }
    }
    // 5-6. The shop, then the device description, which makes the network and social controllers.
    mShopController = mServices.makeShopController
                          ? mServices.makeShopController(*this, mDataChangeView)
                          : std::make_unique<ShopController>(
                                *this, mDataChangeView, PlatformManager::getInstance().getPlatform().getPurchaseApi(),
                                mServices.tracker, mServices.loop->clock());
    buildDeviceInfo();
    // 7. A lost network opens the no-connection window.
    if (mServices.application != nullptr) {
        // Without an application object there is no source for this event, and network changes go
        // unnoticed here.
        mNetworkChangeListener = rt::listen(*mServices.application, rt::Application::NETWORK_CHANGE,
                                            guard("network change", [this](rt::Event&) { onNetworkChange(); }));
    }
    // 8. The stored analytics id makes the tracker.
    const rt::Value ga = LocalDataManager::load(LocalDataManager::KEY_GA);
    // With no stored id, or an empty one, no tracker is made here.
    if (ga.isString() && !ga.asString().empty()) {
        GoogleAnalytics::setId(ga.asString());
        GoogleAnalytics::getTracker();
    }
    // 9. The first start: the login begins.
    start(true);
}

GameController::~GameController() {
    // Comes first, so that callbacks bound to this life can no longer reach the controller while
    // its members are taken down.
    mLife.end();
    if (mTimer) mTimer->stop();
}

// Fit for measuring spans, such as the time since mStartMs, but not for dates: a monotonic clock
// has no fixed relation to the time of day.
double GameController::nowMs() const { return mLoop->clock().monotonicMs(); }

// Keeps an exception from reaching the caller and traces it as a warning. What the body did before
// the throw stays done; nothing is rolled back.
void GameController::guarded(const char* what, const std::function<void()>& body) const {
    try {
        body();
    } catch (const std::exception& e) {
        rt::traceWarning(kChannel, std::string(what) + ": " + e.what() + "; the rest of it is skipped");
    } catch (...) {
        rt::traceWarning(kChannel, std::string(what) + ": failed; the rest of it is skipped");
    }
}

bool GameController::contextValid() const {
    // A check given by the services decides alone; otherwise there must be a current context and
    // it must be valid.
    if (mServices.isValid3DContext) return mServices.isValid3DContext();
    const rt::GpuContext* context = rt::GpuContext::current();
    return context != nullptr && context->valid();
}

// ---------------------------------------------------------------- device description

void GameController::buildDeviceInfo() {
    // Without a device the map stays empty, and both ids become "emulator".
    mDeviceInfo = rt::Value::makeMap();
    if (mServices.device) {
        const rt::DeviceInfo& device = *mServices.device;
        mSystemCoreVersion = device.systemVersion();
        mDeviceInfo.set("device_system_version", rt::Value(device.systemVersion()));
        mDeviceInfo.set("device_platform", rt::Value(device.model()));
        mDeviceInfo.set("device_language", rt::Value(device.language()));
        mVendorId = device.deviceId();
        mAdvertisingId = device.deviceId();
        mDeviceInfo.set("app_version", rt::Value(mVersion));
        std::string inetType = "unknown";
        bool mobile = false;
        // Wi-fi wins whatever the order of the interfaces, because mobile is only remembered here
        // and applied after the loop. en0 with pdp_ip0 gives "wi-fi", pdp_ip1 alone "mobile", and
        // other names alone "unknown".
        for (const auto& i : device.activeInterfaces()) {
            if (i.name == "en0" || i.name == "en1") inetType = "wi-fi";
            if (i.name == "pdp_ip0" || i.name == "pdp_ip1" || i.name == "pdp_ip2") mobile = true;
        }
        if (inetType == "unknown" && mobile) inetType = "mobile";
        mDeviceInfo.set("last_sync_inet_type", rt::Value(inetType));
        auto stored = [](const DataLocalSaveKey& key) {
            const rt::Value v = LocalDataManager::load(key);
            // A setting that was never stored counts as 1, so a fresh install reports
            // notifications and sound as on.
            return v.isNull() ? 1 : RV::toInt(v);
        };
        mDeviceInfo.set("local_notification_on", rt::Value(stored(LocalDataManager::KEY_NOTIFICATION_ENABLED)));
        mDeviceInfo.set("sound_on", rt::Value(stored(LocalDataManager::KEY_SOUND_VOLUME)));
        mHasDeviceInfo = true;
    } else {
        mVendorId = "emulator";
        mAdvertisingId = "emulator";
        mHasDeviceInfo = true;
    }
    // Must follow the branches above, which set the two ids passed here.
    mNetworkController = std::make_unique<NetworkController>(
        mVendorId, mAdvertisingId,
        guard("network error", [this](const std::optional<std::string>& detail) { onNetworkError(detail); }), mLoop);
    mNetworkController->setAttributionTracker(mServices.tracker);
    mSocialController = mServices.makeSocialController ? mServices.makeSocialController(mDataChangeView, mVendorId)
                                                       : std::make_unique<SocialController>(
                                                             mDataChangeView, mVendorId, SocialSettings::get().clock);
    mNetworkController->setDeviceInfo(mDeviceInfo);
}

bool GameController::isConnected() const {
    // Without a device there is nothing to ask, so the connection is assumed.
    if (!mServices.device) return true;
    // A reachability check given by the services overrides the guesses below.
    if (mServices.canReach) return mServices.canReach(mServices.serverAddress);
    if (isLoopbackHost(mServices.serverAddress)) return true;
    // One active interface besides loopback is enough. This shows that a link exists, not that the
    // server answers.
    for (const auto& i : mServices.device->activeInterfaces())
        if (!i.loopback) return true;
    return false;
}

std::string GameController::textsId() {
    auto texts = LanguageManager::getInstance().getTexts();
    // An empty id stands for no texts being there yet.
    return texts ? texts->getId() : std::string();
}

}  // namespace app
