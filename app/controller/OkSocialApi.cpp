/*
 * Runs login, profile and friend requests against the Odnoklassniki bridge. A login goes from
 * authorisation to the access token, then to the current user, and only then is it answered with a
 * profile. Friends are found in two steps, ids first and user details after, with the invitable
 * ones fetched page by page. Callbacks, ids and partial results wait in members between replies,
 * so a newer request of the same kind takes over the slot of an older one.
 */
#include "app/controller/OkSocialApi.h"

#include <algorithm>
#include <utility>

#include "app/controller/IDataChangedView.h"
#include "app/controller/SocialLog.h"
#include "app/controller/SocialSettings.h"
#include "app/extensions/Odnoklassniki.h"
#include "runtime/value/Value.h"

namespace app {

namespace {

rt::Value texts(std::initializer_list<std::pair<const std::string, rt::Value>> items) {
    return rt::Value::makeMap(items);
}

}  // namespace

const std::string& OkSocialApi::APP_ID() { return SocialSettings::get().okAppId; }

OkSocialApi::OkSocialApi(IDataChangedView* view, std::string devices)
    : SocialApiBase("Error"), mView(view), mDevices(std::move(devices)) {
    // On an unsupported platform the bridge is left uninitialised, and the friend requests and
    // invitations then return early on isInited().
    if (!Odnoklassniki::isSupported()) return;
    const SocialSettings& s = SocialSettings::get();
    try {
        Odnoklassniki::init(s.okAppId, s.okAppSecret, s.okAppKey);
    } catch (const SocialBridgeError& e) {
        logError(rt::Value(e.what()));
    }
}

// Gives a user only when the uid has at least two characters: "7" is rejected, "42" is accepted.
// Callers can therefore read uid from a returned user without testing it.
std::optional<SocialUser> OkSocialApi::toUser(const rt::Value& user, bool isFriend) {
    const auto uid = textOf(user.get("uid"));
    if (!uid || uid->size() <= 1) return std::nullopt;
    const rt::Value& big = user.get("pic_3");
    // The flag after the pictures is true only for a friend whose reply has no pic_3; the user's
    // own profile never sets it.
    return SocialUser(uid, user.get("first_name").asString(), user.get("last_name").asString(),
                      user.get("pic_1").asString(), big.asString(), isFriend && big.isNull(),
                      SocialSettings::get().clock);
}

void OkSocialApi::request(const std::string& method, const rt::Value& params, Reply complete, Reply error) {
    bridgeRequest<Odnoklassniki>(method, params, std::move(complete), std::move(error));
}

rt::Value OkSocialApi::usersInfo(const std::string& uids) {
    return texts({{"uids", rt::Value(uids)}, {"fields", rt::Value(USER_FIELDS)}, {"emptyPictures", rt::Value("true")}});
}

void OkSocialApi::login(LoginCallback callback) {
    mLoginCallback = std::move(callback);
    const std::weak_ptr<bool> alive = lifeToken();
    // This login's own token: a later login makes a new one, so late events of this one are
    // dropped.
    auto attempt = std::make_shared<int>(0);
    mLoginAttempt = attempt;
    // The life token is tested first because the second test reads a member through this. logout()
    // clears mLoginAttempt, so events of a login under way are dropped after it too.
    auto mine = [this, alive, attempt] { return !alive.expired() && mLoginAttempt == attempt; };
    auto failed = [this, mine](const rt::Value&) {
        if (mine()) answerLogin(LoginResult{});
    };
    auto showPage = [this, mine](const rt::Value& url) {
        if (!mine() || !mView) return;
        // The busy window is closed before the page opens. If the user closes the page while this
        // attempt is current, the login is answered as failed.
        mView->closeSynchronizationWindow();
        mView->openWebView(url.asString(), [this, mine] {
            if (mine()) answerLogin(LoginResult{});
        });
    };
    try {
        Odnoklassniki::login(
            [this, mine](const rt::Value&) {
                if (mine()) onAuthorised();
            },
            failed, rt::Value(), showPage);
    } catch (const SocialBridgeError& e) {
        logError(rt::Value(e.what()));
        answerLogin(LoginResult{});
    }
}

// Second half of the login. Each failing step, be it no initialised bridge, an empty token or a
// reply without a usable user, ends in an empty result.
void OkSocialApi::onAuthorised() {
    if (!Odnoklassniki::isInited()) {
        answerLogin(LoginResult{});
        return;
    }
    auto failed = [this](const rt::Value& what) {
        logError(what);
        answerLogin(LoginResult{});
    };
    Odnoklassniki::getAccessToken(guarded([this, failed](const rt::Value& token) {
                                      if (!token.isString() || token.asString().empty()) {
                                          answerLogin(LoginResult{});
                                          return;
                                      }
                                      // Kept before the user is requested, so the token is already
                                      // set when the login is answered.
                                      mToken = token.asString();
                                      request(
                                          "users.getCurrentUser", texts({{"fields", rt::Value(USER_FIELDS)}}),
                                          [this](const rt::Value& reply) {
                                              SocialLog::write(SocialLog::reply(reply));
                                              auto user = toUser(reply, false);
                                              if (!user) {
                                                  answerLogin(LoginResult{});
                                                  return;
                                              }
                                              // Stored before the answer, so code run by the login
                                              // callback can already read the user.
                                              mUser = std::move(user);
                                              answerLogin(LoginResult{*mUser});
                                          },
                                          failed);
                                  }),
                                  guarded(failed));
}

// Local state is cleared even if the bridge throws, so a failed remote logout still leaves no
// user, token or waiting login here.
void OkSocialApi::logout() {
    try {
        if (Odnoklassniki::isInited()) Odnoklassniki::logout(nullptr, nullptr);
    } catch (const SocialBridgeError& e) {
        logError(rt::Value(e.what()));
    }
    mLoginCallback = nullptr;
    mLoginAttempt.reset();
    mUser.reset();
    mAuth.reset();
    mUserDataCallback = nullptr;
    mToken.reset();
}

void OkSocialApi::getSocialUserData(const std::optional<UserAuth>& auth, UserDataCallback callback) {
    // Must come before the request: onProfile() has only the reply, and repeats call
    // requestProfile() again without the auth or the callback.
    keepProfileRequest(auth, std::move(callback));
    requestProfile();
}

void OkSocialApi::requestProfile() {
    request(
        "users.getCurrentUser", texts({{"fields", rt::Value(USER_FIELDS)}}),
        [this](const rt::Value& reply) { onProfile(reply); }, logged());
}

// Takes the profile from the reply, or repeats the request as long as retryProfile() allows it.
void OkSocialApi::onProfile(const rt::Value& reply) {
    SocialLog::write(SocialLog::reply(reply));
    const rt::Value& code = reply.get("error_code");
    // An error can arrive as an ordinary reply. No error_code or a numeric 0 passes, 102 does not,
    // and an error_msg fails the reply whatever the code.
    const bool good =
        !reply.isNull() && (code.isNull() || (code.isNumeric() && code.asNumber() == 0)) && !reply.has("error_msg");
    // A reply without error but also without a usable uid takes the retry path as well.
    if (auto user = good ? toUser(reply, false) : std::nullopt) {
        profileArrived(std::move(*user));
        // Asks for two friends at most, since only whether the list is empty matters here.
        request(
            "friends.getByDevices", texts({{"devices", rt::Value(mDevices)}, {"count", rt::Value("2")}}),
            [this](const rt::Value& ids) { mHasFriends = ids.isList() && ids.size() > 0; }, logged());
        return;
    }
    if (!retryProfile()) return;
    // Each repeat follows a token refresh, however it ends.
    const Reply again = guarded([this](const rt::Value&) { requestProfile(); });
    // If the refresh itself throws, the error is logged and no further repeat follows.
    try {
        Odnoklassniki::refreshAccessToken(again, again);
    } catch (const SocialBridgeError& e) {
        logError(rt::Value(e.what()));
    }
}

// Joins the ids from from up to, but not including, to, and stops at the end of the list, so a
// last page may be short: 2 to 5 of "10", "11", "12" gives "12".
std::string OkSocialApi::joined(const std::vector<std::string>& ids, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to && i < ids.size(); ++i) out += (out.empty() ? "" : ",") + ids[i];
    return out;
}

// The callback is not called when the bridge is uninitialised or the first reply has no list of
// uids.
void OkSocialApi::getAppFriends(FriendsCallback callback) {
    if (!Odnoklassniki::isInited()) return;
    mAppFriendsCallback = std::move(callback);
    request(
        "friends.getAppUsers", rt::Value::makeMap(),
        [this](const rt::Value& reply) {
            const rt::Value& uids = reply.get("uids");
            if (!uids.isList()) return;
            std::vector<std::string> ids;
            // Only the first PAGE_SIZE ids are used, as a single details request follows; unlike
            // the invitable friends, these are not paged.
            for (size_t i = 0; i < uids.size() && i < PAGE_SIZE; ++i)
                if (auto id = textOf(uids.at(i))) ids.push_back(*id);
            request(
                "users.getInfo", usersInfo(joined(ids, 0, ids.size())),
                [this](const rt::Value& users) {
                    std::vector<SocialUser> friends;
                    // Entries without a usable uid are skipped, and a reply that is not a list
                    // gives an empty answer.
                    for (size_t i = 0; i < users.size() && users.isList(); ++i)
                        if (auto u = toUser(users.at(i), true)) friends.push_back(std::move(*u));
                    answerFriends(mAppFriendsCallback, friends);
                },
                logged());
        },
        logged());
}

// Collects the friends who already use the app, then the friends on the given devices, and lets
// fetchPage() answer with the second group minus the first.
void OkSocialApi::getNotAppFriends(FriendsCallback callback) {
    if (!Odnoklassniki::isInited()) return;
    mInvitableCallback = std::move(callback);
    request(
        "friends.getAppUsers", rt::Value::makeMap(),
        [this](const rt::Value& reply) {
            const rt::Value& uids = reply.get("uids");
            if (!uids.isList()) return;
            mAppIds.clear();
            // Not cut to PAGE_SIZE: an id missing here would let a friend who already has the app
            // be offered for invitation.
            for (size_t i = 0; i < uids.size(); ++i)
                if (auto id = textOf(uids.at(i))) mAppIds.push_back(*id);
            mAllIds.clear();
            request(
                "friends.getByDevices", texts({{"devices", rt::Value(mDevices)}, {"count", rt::Value("100")}}),
                [this](const rt::Value& ids) {
                    for (size_t i = 0; ids.isList() && i < ids.size(); ++i)
                        if (auto id = textOf(ids.at(i))) mAllIds.push_back(*id);
                    // Counts all friends found by device, including those who already use the app.
                    mHasFriends = !mAllIds.empty();
                    fetchPage(0);
                },
                logged());
        },
        logged());
}

// Each reply requests the next page, so pages come in order, one at a time. With PAGE_SIZE + 1
// ids, pages 0 and 1 are requested and page 2 answers. With no ids, page 0 answers at once with an
// empty list.
void OkSocialApi::fetchPage(size_t page) {
    mPage = page;
    // Page 0 starts a new collection, so results of an earlier run don't mix in.
    if (page == 0) mInvitable.clear();
    if (mAllIds.size() <= page * PAGE_SIZE) {
        answerFriends(mInvitableCallback, mInvitable);
        return;
    }
    request(
        "users.getInfo", usersInfo(joined(mAllIds, page * PAGE_SIZE, page * PAGE_SIZE + PAGE_SIZE)),
        [this](const rt::Value& users) {
            for (size_t i = 0; users.isList() && i < users.size(); ++i) {
                auto u = toUser(users.at(i), true);
                if (u && std::find(mAppIds.begin(), mAppIds.end(), *u->uid) == mAppIds.end())
                    mInvitable.push_back(std::move(*u));
            }
            // Reached also when the reply is not a list, so such a page adds nobody and the later
            // ones are still fetched.
            fetchPage(mPage + 1);
        },
        logged());
}

// Sends all ids in one request, without paging, and has no success handler, so the caller learns
// nothing of the outcome.
void OkSocialApi::inviteFriends(const std::vector<std::string>& ids, const std::string& text) {
    if (!Odnoklassniki::isInited()) return;
    request("friends.appInvite",
            texts({{"uids", rt::Value(joined(ids, 0, ids.size()))},
                   {"text", rt::Value(text)},
                   {"devices", rt::Value(mDevices)}}),
            nullptr, logged());
}

}  // namespace app
