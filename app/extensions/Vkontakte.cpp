/*
 * Puts the VK network on the shared bridge, adding paced requests, the Android fingerprints and a
 * status message for denied access. The static functions reach a single VkBridge, which the first
 * successful init stores. A request passes from the shared code into dispatch, which sets a timer
 * according to how many requests are unanswered, and each reply lowers that number again.
 */
#include "app/extensions/Vkontakte.h"

#include <set>
#include <utility>

#include "app/extensions/ExtensionBridge.h"
#include "runtime/core/EventLoop.h"

namespace app {

namespace {

using VkMethods = Vkontakte::NativeMethods;
using VkIncoming = Vkontakte::IncomingMessages;

class VkBridge final : public SocialNativeBridge {
public:
    VkBridge() : SocialNativeBridge(Vkontakte::names()) {}
    ~VkBridge() override {
        // Waiting timers hold a pointer to this bridge, so they are cancelled before it goes away.
        if (rt::EventLoop* loop = ExtensionBridge::loop())
            for (rt::TimerId id : mTimers) loop->cancel(id);
    }

    void init(const std::string& appId, const std::string& invokeUrl) {
        // The address is stored only by the init that succeeds; a repeated init leaves the first
        // one in place.
        if (initWith({{appId, "Not valid APP_ID."}, {invokeUrl, "Not valid INVOKE_URL."}})) mInvokeUrl = invokeUrl;
    }

    std::string fingerprints() {
        requireInit();
        if (!isSupported()) {
            diagnostic(NOT_SUPPORTED);
            return "";
        }
        const std::string maker = ExtensionBridge::get()->platformInfo().manufacturer;
        // A supported platform other than Android gets an empty text without a native call or a
        // diagnostic.
        if (maker.find("Android") == std::string::npos) return "";
        return callNative(VkMethods::GET_FINGERPRINTS, {}).asString();
    }

    int pending() const { return mPending; }
    const std::string& invokeUrl() const { return mInvokeUrl; }

protected:
    // Each request waits the spacing for every request still unanswered; with none it goes at
    // the next turn of the loop.
    void dispatch(std::vector<rt::NativeValue> args) override {
        // Replies are counted without being matched to a dispatch, so the count can drop below
        // zero, which would make the delay negative.
        if (mPending < 0) mPending = 0;
        // In a burst with no replies yet, the first request waits 0, the second one spacing and
        // the third two.
        const double delay = mPending * Vkontakte::REQUEST_SPACING_MS;
        ++mPending;
        rt::EventLoop* loop = ExtensionBridge::loop();
        if (!loop) {
            callNative(VkMethods::REQUEST_TO_API, args);
            return;
        }
        // The function needs its own timer id, which is known only once callLater returns; the
        // shared holder is filled in afterwards.
        auto id = std::make_shared<rt::TimerId>(0);
        *id = loop->callLater(delay, [this, args = std::move(args), id] {
            // Forgotten once fired, so the destructor cancels only timers still waiting.
            mTimers.erase(*id);
            callNative(VkMethods::REQUEST_TO_API, args);
        });
        mTimers.insert(*id);
    }

    void onReplyArrived() override { --mPending; }

    bool onOwnStatus(const rt::NativeStatus& s) override {
        // A denied access fails the login but keeps listening for the return address.
        if (s.code != VkIncoming::USER_DENIED_ACCESS) return false;
        callError(KEY_AUTHORISE, rt::Value(CANNOT_LOGIN));
        return true;
    }

private:
    std::string mInvokeUrl;
    int mPending = 0;
    std::set<rt::TimerId> mTimers;
};

}  // namespace

const SocialNativeBridge::Names& Vkontakte::names() {
    // Filled by position, so the order must follow the fields of Names.
    static const SocialNativeBridge::Names names{"VKONTAKTE",
                                                 EXTENSION_ID,
                                                 CONTEXT_TYPE,
                                                 "vk",
                                                 VkIncoming::RECEIVED_NEW_TOKEN,
                                                 VkMethods::REFRESH_TOKEN,
                                                 VkIncoming::REQUEST_COMPLETE,
                                                 VkIncoming::REQUEST_FAILED,
                                                 "json_response",
                                                 true};
    return names;
}

void Vkontakte::init(const std::string& appId, const std::string& invokeUrl) { initBridge<VkBridge>(appId, invokeUrl); }

void Vkontakte::login(Callback complete, Callback error, rt::Value scopes) {
    made().login(std::move(complete), std::move(error), scopes);
}

std::string Vkontakte::fingerprints() { return made<VkBridge>().fingerprints(); }

// Asking before init gives 0 instead of raising. The cast inside made is valid because init stores
// nothing but a VkBridge.
int Vkontakte::pendingRequests() { return instance() ? made<VkBridge>().pending() : 0; }

const std::string& Vkontakte::invokeUrl() {
    // Gives the returned reference something to refer to before init; after init it refers into
    // the bridge and ends with reset.
    static const std::string none;
    return instance() ? made<VkBridge>().invokeUrl() : none;
}

}  // namespace app
