#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace devserver {

// One account of the emulated application server. Times are on the loop's clock (ms).
struct User {
    std::string userId;
    std::string authKey;
    std::string vendorId;   // the device that made a guest
    std::string socialId;   // "" for a guest, else "fb", "vk" or "cm"
    std::string socialKey;  // the network's person ("" for a guest)
    // The main account, the one the machines play with; while the account is divided (above
    // 500 000 in all) the rest waits in the backup account that the top panel shows.
    int64_t credit = 0;
    int64_t backup = 0;
    bool divided = false;
    int iconId = 0;  // 0: none chosen
    std::string googlePlayId;
    std::string pushToken;
    double bonusCommonReadyAtMs = 0;
    double bonusFriendsReadyAtMs = 0;
    // The wheel, per day of the wall clock (UTC): the day the state is for, that day's wins (0
    // for a try not yet made), whether its free spin is still there, paid spins bought but not
    // yet used (kept across days), every spin made, and each spin's record.
    struct WheelSpin {
        int64_t day = 0;
        int sector = 0;  // the index of the won value in the day's values
        int64_t coins = 0;
        bool paid = false;
    };
    int64_t wheelDay = -1;
    std::vector<int64_t> wheelHistory;
    bool wheelFreeSpin = false;
    int paidSpins = 0;
    int64_t wheelSpinsEver = 0;
    std::vector<WheelSpin> wheelLog;
    std::set<std::string> paidOrders;
    std::map<std::string, int64_t> achievements;  // server achievement name -> steps
};

// The accounts, found by user id, by the device of a guest, or by network and token.
class UserStore {
public:
    // A new account with a fresh user id and a random auth key.
    User& create(const std::string& vendorId, const std::string& socialId, const std::string& socialKey);
    User* findGuest(const std::string& vendorId);
    User* findSocial(const std::string& socialId, const std::string& socialKey);
    User* find(const std::string& userId);
    const User* find(const std::string& userId) const;
    // The account whose session this is; nullptr for an unknown user or a wrong key.
    User* session(const std::string& userId, const std::string& authKey);
    std::vector<const User*> all() const;
    size_t size() const { return users_.size(); }

    static std::string randomKey();

private:
    std::map<std::string, std::unique_ptr<User>> users_;
    std::map<std::string, std::string> guests_;  // vendor id -> user id
    std::map<std::string, std::string> social_;  // network + "\n" + key -> user id
    uint64_t nextId_ = 100001;
};

}  // namespace devserver
