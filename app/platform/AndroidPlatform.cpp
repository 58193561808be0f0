/*
 * Holds the application's store id, developer line and purchase interface for the whole process.
 * The values live in one static Config, filled from default settings at first use and replaced by
 * configure() when the new ones pass its checks. getRateUrl builds the store link from the id
 * current at the time of the call.
 */
#include "app/platform/AndroidPlatform.h"

#include <cctype>
#include <utility>

#include "runtime/core/Trace.h"
#include "runtime/device/Settings.h"

namespace app {

namespace {

constexpr std::string_view kChannel = "platform";

std::string quotedLine(std::string_view text) {
    // Text already in quotes is left alone, so quoting twice changes nothing. The size check keeps
    // a single quote mark from counting as both ends.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return std::string(text);
    return "\"" + std::string(text) + "\"";
}

struct Config {
    std::string appId;
    std::string developerName;
};

Config& config() {
    // Built on first call, so it does not depend on the order in which files initialise their
    // statics.
    static Config c = [] {
        const rt::Settings defaults;
        return Config{defaults.getString("platform.app_id"), quotedLine(defaults.getString("platform.developer_name"))};
    }();
    return c;
}

// Not owned here: whoever sets it keeps the object alive while it is in use. Null until set.
IPurchaseApi* gPurchaseApi = nullptr;

}  // namespace

AndroidPlatform::AndroidPlatform() = default;

// The reference points into the shared Config, so a later configure() changes the text it shows.
const std::string& AndroidPlatform::APP_ID() { return config().appId; }

const std::string& AndroidPlatform::DEVELOPER_NAME() { return config().developerName; }

IPurchaseApi* AndroidPlatform::PURCHASE_API() { return gPurchaseApi; }

void AndroidPlatform::setPurchaseApi(IPurchaseApi* api) { gPurchaseApi = api; }

void AndroidPlatform::configure(const rt::Settings& settings) {
    // The current id is passed as the fallback for the id; the developer name has none, and an
    // empty one keeps the previous line with a warning.
    configure(settings.getString("platform.app_id", APP_ID()), settings.getString("platform.developer_name"));
}

bool AndroidPlatform::configure(std::string_view appId, std::string_view developerName) {
    // The two values are judged separately: a rejected id does not stop a good developer name from
    // being taken, and false means at least one was refused.
    bool ok = true;
    if (isAppId(appId)) {
        config().appId = appId;
    } else {
        // It goes into the store link, so only a well-formed id is taken.
        rt::traceWarning(kChannel, "platform.app_id \"" + std::string(appId) +
                                       "\" is not a dotted application id; keeping " + APP_ID());
        ok = false;
    }
    if (!developerName.empty()) {
        config().developerName = quotedLine(developerName);
    } else {
        rt::traceWarning(kChannel, "platform.developer_name is empty; keeping the previous developer line");
        ok = false;
    }
    return ok;
}

bool AndroidPlatform::isAppId(std::string_view appId) {
    if (appId.empty() || appId.size() > 255) return false;
    size_t names = 0;
    size_t start = 0;
    // The "<=" gives a trailing dot one more round: for "com.game." the start reaches 9, the size,
    // the name is empty and the id is refused.
    while (start <= appId.size()) {
        const size_t dot = appId.find('.', start);
        const std::string_view name = appId.substr(start, dot == std::string_view::npos ? dot : dot - start);
        // The cast is needed because isalpha is undefined for negative char values.
        if (name.empty() || std::isalpha(static_cast<unsigned char>(name[0])) == 0) return false;
        for (const char c : name)
            if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') return false;
        ++names;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // "com.example.game" has three names and passes; "game" has one and fails.
    return names >= 2;
}

// Both arguments are ignored; the link depends on the application id alone.
std::string AndroidPlatform::getRateUrl(const std::string&, const std::string&) const {
    return RATE_URL_PREFIX + APP_ID();
}

}  // namespace app
