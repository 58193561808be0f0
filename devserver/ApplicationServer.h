#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "devserver/DevTournaments.h"
#include "devserver/Fixtures.h"
#include "devserver/FormCodec.h"
#include "devserver/UserStore.h"
#include "runtime/core/Clock.h"

namespace devserver {

// The emulated application server: the answers to every HTTP method, from the fixtures and the
// accounts' state. Countdowns (bonuses, wheel, tournaments, sale) follow the given clock, so a
// manual clock in tests moves them deterministically.
class ApplicationServer {
public:
    struct Settings {
        std::string vendorSecret;     // signs requests; never written anywhere
        std::string platform = "gp";  // the platform name in paths and signatures
        bool developer = true;        // the init reply's "developer" flag
        uint64_t seed = 1;            // wheel outcomes
    };
    struct Addresses {
        std::string host = "127.0.0.1";
        uint16_t httpPort = 0;
        uint16_t appSocketPort = 0;
        uint16_t mathPort = 0;
    };
    struct Reply {
        int status = 200;
        nlohmann::json body;
    };
    // A line for the app socket of one user ("C..." credit, "H..." achievement steps).
    using PushLine = std::function<void(const std::string& userId, const std::string& line)>;
    // Told the main account after every change of a user's credit, so that a running machine
    // plays with it.
    using MainCredit = std::function<void(const User& user)>;

    // The division of a large account: above DIVIDE_ABOVE in all, the main account keeps
    // MAIN_ACCOUNT and the rest goes to the backup; a main account over UPPER_LIMIT sends what
    // passes MAIN_ACCOUNT to the backup, one under LOWER_LIMIT is refilled from it up to
    // MAIN_ACCOUNT; an empty backup ends the division.
    static constexpr int64_t DIVIDE_ABOVE = 500000;
    static constexpr int64_t MAIN_ACCOUNT = 500000;
    static constexpr int64_t UPPER_LIMIT = 800000;
    static constexpr int64_t LOWER_LIMIT = 1000;
    // Whether a "payment" receipt names a real store order of the posting device's account
    // (its vendor id) that has not raised another user's credit.
    enum class ReceiptVerdict { Credit, AlreadyCredited, Refused };
    using ReceiptCheck = std::function<ReceiptVerdict(const nlohmann::json& receipt, const std::string& vendorId,
                                                      const std::string& userId)>;

    ApplicationServer(Settings settings, Fixtures fixtures, const rt::Clock& clock);

    void setAddresses(const Addresses& addresses) { addresses_ = addresses; }
    const Addresses& addresses() const { return addresses_; }
    void setPushLine(PushLine push) { push_ = std::move(push); }
    void setMainCredit(MainCredit tell) { mainCredit_ = std::move(tell); }
    // Without a check, every receipt of a catalogue product is credited once per order.
    void setReceiptCheck(ReceiptCheck check) { receiptCheck_ = std::move(check); }
    // The network's person for a social token, none when that network did not issue it; without
    // a check every social login is refused.
    using SocialCheck = std::function<std::optional<std::string>(const std::string& network, const std::string& token)>;
    void setSocialCheck(SocialCheck check) { socialCheck_ = std::move(check); }
    // How many friends of a network's person play this game; without it nobody has any.
    using PlayingFriends = std::function<int64_t(const std::string& network, const std::string& person)>;
    void setPlayingFriends(PlayingFriends count) { playingFriends_ = std::move(count); }
    const Settings& settings() const { return settings_; }

    // Every method name this server answers, "payment" included.
    static bool isMethod(const std::string& name);
    // The answer to one request of a method with its decoded form fields.
    Reply handle(const std::string& method, const FormFields& fields);

    // The request signature the client must send for a vendor id.
    std::string signature(const std::string& vendorId) const;
    // The "C" line of a user's credit: the balance the top panel shows (the whole credit, or
    // the backup while divided), the credit in the game (0, or the main account while
    // divided), then the bonus and offer flags.
    static std::string creditLine(const User& user, bool isBonus, bool isOffer);
    // Applies the division rules to the account; the "F" lines of the moves made ("F" delta
    // "|" main account: 0 when the division begins, above 0 to the backup, below 0 from it).
    static std::vector<std::string> applyCreditLimits(User& user);
    // After a change of the user's credit: the division rules, the main account told, the
    // "F" lines and the "C" line pushed.
    void settleCredit(User& user, bool isBonus = false, bool isOffer = false);

    // A rewarded video watched by the user: the offer's coins ("offers" -> "coins") are added
    // and the credit pushed with the offer flag. False when there is no such user.
    bool grantOfferVideo(const std::string& userId);

    UserStore& users() { return users_; }
    const UserStore& users() const { return users_; }
    // A new guest for the device, as the first "login" of that device would make it.
    User& createGuest(const std::string& vendorId);
    const Fixtures& fixtures() const { return fixtures_; }

    // A spin of a math session ("gp|<user id>") on a machine family with its win; it counts for
    // the tournaments that run on that family's slots.
    void recordSpin(const std::string& clientId, const std::string& family, int64_t win);
    // The tournaments, none without the "tournaments" fixture.
    DevTournaments* tournaments() { return tournaments_.get(); }

private:
    Reply login(const FormFields& fields);
    Reply mobileInit(User& user, const FormFields& fields);
    Reply bonusCommonGet(User& user);
    Reply wheelDataGet(User& user);
    Reply wheelDataSpin(User& user);
    Reply bonusFriendsGet(User& user, const FormFields& fields);
    Reply pushTokenSet(User& user, const FormFields& fields);
    Reply payment(User& user, const FormFields& fields);
    Reply tournamentFlashGet(User& user, const FormFields& fields);
    Reply userIconSet(User& user, const FormFields& fields);
    Reply googlePlayIdSet(User& user, const FormFields& fields);

    bool signatureMatches(const FormFields& fields) const;
    void setUpAccount(User& user);
    void addCredit(User& user, int64_t amount, bool isBonus, bool isOffer);
    void stepAchievement(User& user, const std::string& name);

    nlohmann::json userMember(const User& user) const;
    nlohmann::json wheelMember(User& user);
    nlohmann::json shopMember() const;
    // Settles the rounds that have ended (prizes credited) and answers the user's member.
    nlohmann::json tournamentMember(User& user, const DevTournaments::Ask& ask);
    static nlohmann::json statAcknowledgement(const std::string& statUpdate);
    void expandAddresses(nlohmann::json& value) const;

    double nowMs() const { return clock_.monotonicMs(); }
    double elapsedSeconds() const { return (nowMs() - startMs_) / 1000.0; }
    static int64_t secondsUntil(double readyAtMs, double nowMs);
    int wheelSpinsPerDay() const;
    // The day of the wall clock (UTC) whose wheel the user plays: a new day brings fresh tries,
    // the free spin and the base prizes.
    void rollWheelDay(User& user);
    // The day's prizes: the base values, raised for each try already made today.
    nlohmann::json wheelValues(const User& user) const;

    Settings settings_;
    Fixtures fixtures_;
    const rt::Clock& clock_;
    double startMs_;
    Addresses addresses_;
    UserStore users_;
    PushLine push_;
    MainCredit mainCredit_;
    ReceiptCheck receiptCheck_;
    SocialCheck socialCheck_;
    PlayingFriends playingFriends_;
    std::mt19937_64 random_;
    uint64_t nextAchievementEvent_ = 1;
    std::unique_ptr<DevTournaments> tournaments_;
};

}  // namespace devserver
