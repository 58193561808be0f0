#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/domain/UserAuth.h"
#include "app/server/ServerUrlLoader.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"
#include "runtime/net/HttpClient.h"
#include "runtime/value/Value.h"

namespace rt {
class Settings;
}

namespace app {

// The application server's HTTP side: adds the session fields and the request signature to a
// method's own fields, posts, keeps the session (user id and auth key), holds replies back until
// the player is logged in, and hands each decoded reply to the callback of its own request.
//
// Build settings (configure): the REST base address BASE_URL_PROD, the payment base address
// PAYMENT_URL_PROD (each ends with "/") and the vendor secret, which enters the signature and
// nothing else. The signature, the auth key and access tokens never reach the debug log.
class AppServer {
public:
    static constexpr const char* METHOD_LOGIN = "login";
    static constexpr const char* ERROR_LOAD = "Error: unable to load the document.";
    static constexpr const char* ERROR_NOT_DECODED = "Error: not decoded :";
    // A login reply that is not complete or carries no session: the login has failed.
    static constexpr const char* ERROR_LOGIN_REFUSED = "Error: login refused.";

    using Fields = std::vector<std::pair<std::string, std::string>>;
    // The decoded reply (an object whose "complete" is true), or null for nothing.
    using ReplyCallback = std::function<void(const rt::Value& reply)>;
    // The whole parsed reply, whatever its "complete" says (null when it is no JSON).
    using RawReplyCallback = std::function<void(const rt::Value& parsed)>;
    // Every attempt of the request ended without a reply.
    using FailureCallback = std::function<void()>;
    // A text, or nothing.
    using ErrorCallback = std::function<void(const std::optional<std::string>& text)>;

    // Takes server.rest_base_url, server.payment_base_url, server.vendor_secret and tls.ca_file.
    static void configure(const rt::Settings& settings);
    static void configure(std::string restBaseUrl, std::string paymentBaseUrl, std::string vendorSecret,
                          std::string caFile = {});
    static const std::string& BASE_URL_PROD();
    static const std::string& PAYMENT_URL_PROD();
    // Where the install referrer comes from (the application object's); none by default.
    static void setReferrerSource(std::function<std::optional<std::string>()> source);

    AppServer(std::string vendorId, ErrorCallback onError, rt::EventLoop* loop);
    ~AppServer();
    AppServer(const AppServer&) = delete;
    AppServer& operator=(const AppServer&) = delete;

    // Posts any method but "login" with the session fields ("payment" to the payment base
    // address). timeOut is the attempt limit in ms, 0 or less for the default.
    void postData(const std::string& method, const Fields& fields, ReplyCallback callback, double timeOut = -1);
    // As postData, but the callback sees every parsed reply and the failure is told as well
    // (before the error callback runs).
    void postDataRaw(const std::string& method, const Fields& fields, RawReplyCallback callback,
                     FailureCallback failureCallback, double timeOut = -1);
    // Posts a method without session fields, signature or callbacks; nothing is reported.
    void postUnsigned(const std::string& method, const Fields& fields);
    // Clears the logged-on flag and posts "login".
    void login(const rt::Value& deviceInfo, ReplyCallback callback, const std::string& accessToken,
               const std::string& socialId, const std::optional<std::string>& appsFlyer);
    // A stored record becomes the session; nothing changes without one.
    void setUserAuth(const std::optional<UserAuth>& record);
    // Decodes a reply text; an undecodable text goes to the error callback.
    rt::Value getResponseObject(const std::string& text);

    bool isLoggedOn() const { return mIsLoggedOn; }
    const std::string& vendorId() const { return mVendorId; }
    const std::optional<std::string>& userId() const { return mUserId; }
    const std::string& platformName() const { return mPlatform; }
    // The request signature of this device.
    const std::string& signature() const { return mSignature; }
    size_t pendingCount() const { return mCbFunctions.size(); }
    // Base64 of the compact JSON text of a device description ({} when there is none).
    static std::string encodeDeviceInfo(const rt::Value& deviceInfo);
    static std::string jsonOfFields(const Fields& fields);

private:
    struct Pending {
        ReplyCallback callback;
        RawReplyCallback rawCallback;
        FailureCallback onFailure;
        std::string method;
        std::unique_ptr<ServerUrlLoader> loader;
    };

    std::string requestKey() const;
    void post(const std::string& method, const std::string& url, const Fields& fields, ReplyCallback callback,
              double timeOut, RawReplyCallback rawCallback = nullptr, FailureCallback failureCallback = nullptr);
    void postSession(const std::string& method, const Fields& fields, ReplyCallback callback, double timeOut,
                     RawReplyCallback rawCallback, FailureCallback failureCallback);
    void onReply(uint64_t id, ServerUrlLoader& loader, const std::string& text);
    void onFailure(uint64_t id);
    void retire(std::unique_ptr<ServerUrlLoader> loader);
    void report(const std::string& text);
    void log(const std::string& text) const;
    std::string restUrl(const std::string& method) const;

    rt::EventLoop& mLoop;
    std::unique_ptr<rt::HttpClient> mHttp;
    std::string mVendorId;
    std::string mPlatform;
    std::string mSignature;
    std::optional<std::string> mUserId;
    std::optional<std::string> mAuthKey;
    bool mIsLoggedOn = false;
    std::map<uint64_t, Pending> mCbFunctions;
    uint64_t mNextRequest = 1;
    ErrorCallback mCbError;
    std::vector<std::unique_ptr<ServerUrlLoader>> mUnsigned;
    std::vector<std::unique_ptr<ServerUrlLoader>> mRetired;
    rt::Life mLife;
};

}  // namespace app
