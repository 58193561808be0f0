/*
 * Fits the shared social bridge to OK: a table of names and the OkBridge subclass supply what is
 * particular to it, namely its three credentials, the token refresh and the authorisation page.
 * The static functions forward to the one bridge object. The address function given to login is
 * handed over as a callback under TRY_OPEN_URL, and openPage looks it up there when the native
 * half asks for a page.
 */
#include "app/extensions/Odnoklassniki.h"

#include <memory>
#include <utility>

#include "app/extensions/ExtensionBridge.h"

namespace app {

namespace {

using OkMethods = Odnoklassniki::NativeMethods;
using OkIncoming = Odnoklassniki::IncomingMessages;

class OkBridge final : public SocialNativeBridge {
public:
    OkBridge() : SocialNativeBridge(Odnoklassniki::names()) {}

    void init(const std::string& appId, const std::string& secret, const std::string& key) {
        initWith({{appId, "Not valid APP_ID."}, {secret, "Not valid APP_SECRET."}, {key, "Not valid APP_KEY."}});
    }

    void refresh(Callback complete, Callback error) {
        // The checks run from general to specific: initialised, supported, token held. The last
        // two answer through the error callback without a native call. The callbacks are stored
        // before the call, so an answer that arrives during it finds them.
        requireInit();
        if (!isSupported()) return refuse(error, NOT_SUPPORTED);
        if (!holdsToken()) return refuse(error, CALL_LOGIN_FIRST);
        setCallbacks(OkMethods::REFRESH_ACCESS_TOKEN, {std::move(complete), std::move(error)});
        callNative(OkMethods::REFRESH_ACCESS_TOKEN, {});
    }

protected:
    void dispatch(std::vector<rt::NativeValue> args) override { callNative(OkMethods::REQUEST_TO_API, args); }

    bool onOwnStatus(const rt::NativeStatus& s) override {
        if (s.code != OkIncoming::TRYING_OPEN_URL) return false;
        openPage(s.level);
        return true;
    }

private:
    // The native half asks for its authorisation page: the login's opener shows it, else the
    // system's browser; without an address the login fails.
    void openPage(const std::string& level) {
        const rt::Value url = readMember(level, "open_url");
        // A missing member, a value that is not text and an empty text all end the login.
        // Listening stops before the error callback runs, so whatever that callback starts is not
        // undone afterwards.
        if (!url.isString() || url.asString().empty()) {
            stopListening();
            callError(KEY_AUTHORISE, rt::Value(CANNOT_LOGIN));
            return;
        }
        auto it = mCallbacks.find(OkMethods::TRY_OPEN_URL);
        // login passes an entry under this key even when its caller gave no function, so finding
        // the key is not enough and the function is tested too.
        if (it != mCallbacks.end() && it->second.callbackComplete) {
            // Calling a copy keeps the function alive if it changes mCallbacks while running, for
            // instance by starting another login.
            auto fn = it->second.callbackComplete;
            fn(url);
        } else {
            ExtensionBridge::openUrl(url.asString());
        }
    }
};

}  // namespace

const SocialNativeBridge::Names& Odnoklassniki::names() {
    // Values match the fields of Names by position, so moving one shifts its neighbours' meaning,
    // often without a type error. Being static, the table keeps the returned reference valid.
    static const SocialNativeBridge::Names names{"ODNOKLASSNIKI",
                                                 EXTENSION_ID,
                                                 CONTEXT_TYPE,
                                                 "ok",
                                                 OkIncoming::DID_LOGIN,
                                                 OkMethods::REFRESH_ACCESS_TOKEN,
                                                 OkIncoming::REQUEST_DID_LOAD,
                                                 OkIncoming::REQUEST_DID_NOT_LOAD,
                                                 "result",
                                                 false};
    return names;
}

// Testing the instance first makes this answer false before init instead of raising an error.
bool Odnoklassniki::isInited() { return instance() && instance()->isInited(); }

void Odnoklassniki::init(const std::string& appId, const std::string& appSecret, const std::string& appKey) {
    initBridge<OkBridge>(appId, appSecret, appKey);
}

void Odnoklassniki::login(Callback complete, Callback error, rt::Value scopes, Callback tryOpenUrl) {
    made().login(std::move(complete), std::move(error), scopes,
                 {{OkMethods::TRY_OPEN_URL, {std::move(tryOpenUrl), nullptr}}});
}

void Odnoklassniki::refreshAccessToken(Callback complete, Callback error) {
    // refresh belongs to OkBridge alone, so the object has to be fetched as that type, unlike for
    // login.
    made<OkBridge>().refresh(std::move(complete), std::move(error));
}

}  // namespace app
