/*
 * Decides when to ask the player for a rating, shows the native alert and remembers the answer.
 * One number, mLastTime, holds the whole state: its sign tells the first wait from the wait after
 * a postponement, and zero means answered. init must load that number for the user before isDue
 * can judge it, and showRateWindow then opens the alert if the time has come or the caller forces
 * it. The alert's close event leads to closeHandler, which changes the number, saves it and calls
 * the owner back.
 */
#include "app/view/windows/native/RateManager.h"

#include <cmath>
#include <limits>

#include "app/GoogleAnalytics.h"
#include "app/LocalDataManager.h"
#include "app/extensions/ExtensionBridge.h"
#include "app/extensions/NativeAlert.h"
#include "app/extensions/NativeAlertEvent.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/localisation/LanguageManager.h"
#include "app/platform/IPlatform.h"
#include "app/platform/PlatformManager.h"
#include "runtime/core/Clock.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {
constexpr const char* kChannel = "rate";
}  // namespace

RateManager::RateManager(std::string userId, std::string systemVersion, std::string language, std::string appVersion,
                         const rt::Clock& clock, std::function<void()> afterAnswer)
    : mAppVersion(std::move(appVersion)), mClock(clock), mAfterAnswer(std::move(afterAnswer)) {
    init(std::move(userId), std::move(systemVersion), std::move(language));
}

RateManager::~RateManager() {
    // The alert's callback holds a bare pointer to this manager, so it must be gone before the
    // manager is; a later close would otherwise call into freed memory.
    if (mAlert) mAlert->removeEventListeners(NativeAlertEvent::CLOSE);
}

double RateManager::nowMs() const { return static_cast<double>(mClock.wallMs()); }

void RateManager::store() const {
    LocalDataManager::save(
        LocalDataManager::createKey(LocalDataManager::KEY_RATE.keyString + mUserId + "_" + mAppVersion),
        rt::Value(mLastTime));
}

void RateManager::init(std::string userId, std::string systemVersion, std::string language) {
    mUserId = std::move(userId);
    mSystemVersion = std::move(systemVersion);
    mLanguage = std::move(language);
    const rt::Value stored = LocalDataManager::load(
        LocalDataManager::createKey(LocalDataManager::KEY_RATE.keyString + mUserId + "_" + mAppVersion));
    if (stored.isNull()) {
        // The minus sign marks a first wait. With a clock at 1000000, -1000000 is saved, and at
        // 1600000 the sum in isDue reaches 600000, which is START_DELAY.
        mLastTime = -nowMs();
        store();
    } else if (stored.isNumeric()) {
        mLastTime = stored.asNumber();
    } else {
        // Not a number: never due on its own.
        mLastTime = std::numeric_limits<double>::quiet_NaN();
    }
}

// Zero and NaN fail both comparisons and so are never due. A postponement saved at 5000000 comes
// due at 264200000, 72 hours later.
bool RateManager::isDue() const {
    if (mLastTime < 0) return nowMs() + mLastTime >= START_DELAY;
    if (mLastTime > 0) return nowMs() - mLastTime >= LATTER_DELAY;
    return false;
}

void RateManager::showRateWindow(bool force) {
    // Forcing skips only the waiting time, not the need for alert support.
    if (!NativeAlert::isSupported()) return;
    if (!force && !isDue()) return;
    GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_OPEN, GoogleAnalytics::WIN_RATE_US_AUTO);
    const auto texts = LanguageManager::getInstance().getTexts();
    if (!texts) return;
    // Only the newest alert may answer; a replaced one must not change the state when it closes.
    if (mAlert) mAlert->removeEventListeners(NativeAlertEvent::CLOSE);
    // The label order fixes the meaning of the answers: closeHandler takes 0 as later, 1 as yes
    // and 2 as no.
    mAlert = NativeAlert::show(
        texts->getRateText(mSystemVersion), texts->getRateTitle(mSystemVersion),
        texts->getRateButtonText(mSystemVersion, 0),
        texts->getRateButtonText(mSystemVersion, 1) + "," + texts->getRateButtonText(mSystemVersion, 2),
        [this](rt::Event& e) { closeHandler(static_cast<NativeAlertEvent&>(e).index); });
}

void RateManager::closeHandler(const std::string& index) {
    if (index == "0") {
        mLastTime = nowMs();
        GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, GoogleAnalytics::WIN_RATE_US_LATER_BTN);
    } else if (index == "1") {
        // Zero is set before the store page is opened, so the question counts as answered even if
        // the page fails to open.
        mLastTime = 0;
        rate();
        GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, GoogleAnalytics::WIN_RATE_US_YES_BTN);
    } else if (index == "2") {
        mLastTime = 0;
        GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, GoogleAnalytics::WIN_RATE_US_NO_BTN);
    }
    // An unknown answer leaves the state as it was, stored again.
    if (!std::isnan(mLastTime)) store();
    if (mAfterAnswer) mAfterAnswer();
}

void RateManager::rate() {
    const std::string url = PlatformManager::getInstance().getPlatform().getRateUrl(mSystemVersion, mLanguage);
    if (!ExtensionBridge::openUrl(url)) rt::traceInfo(kChannel, "the store page did not open: " + url);
}

}  // namespace app
