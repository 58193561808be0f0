/*
 * Holds the accounts in memory and gives out their ids and keys. users_ owns the accounts; the
 * guest and social maps lead to a user id, so those lookups end in find(). session() starts from
 * the same lookup and then compares the key. Nothing here removes an account, so a pointer handed
 * out stays valid as long as the store lives.
 */
#include "devserver/UserStore.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <random>

namespace devserver {

std::string UserStore::randomKey() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        std::random_device rd;
        for (auto& b : bytes) b = static_cast<unsigned char>(rd() & 0xFF);
    }
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const unsigned char b : bytes) {
        // High half first: 0x3A becomes "3a", so 16 bytes give 32 digits.
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

User& UserStore::create(const std::string& vendorId, const std::string& socialId, const std::string& socialKey) {
    auto user = std::make_unique<User>();
    user->userId = std::to_string(nextId_++);
    user->authKey = randomKey();
    user->vendorId = vendorId;
    user->socialId = socialId;
    user->socialKey = socialKey;
    User& ref = *user;
    if (socialId.empty()) {
        // A second guest of the same device takes over this entry; the earlier account is then
        // reached by its user id.
        guests_[vendorId] = ref.userId;
    } else {
        social_[socialId + "\n" + socialKey] = ref.userId;
    }
    users_[ref.userId] = std::move(user);
    return ref;
}

User* UserStore::findGuest(const std::string& vendorId) {
    auto it = guests_.find(vendorId);
    return it == guests_.end() ? nullptr : find(it->second);
}

User* UserStore::findSocial(const std::string& socialId, const std::string& socialKey) {
    auto it = social_.find(socialId + "\n" + socialKey);
    return it == social_.end() ? nullptr : find(it->second);
}

User* UserStore::find(const std::string& userId) {
    auto it = users_.find(userId);
    return it == users_.end() ? nullptr : it->second.get();
}

const User* UserStore::find(const std::string& userId) const {
    auto it = users_.find(userId);
    return it == users_.end() ? nullptr : it->second.get();
}

User* UserStore::session(const std::string& userId, const std::string& authKey) {
    User* user = find(userId);
    // CRYPTO_memcmp reads the same number of bytes from both keys, so unequal lengths must be
    // turned away first.
    if (user == nullptr || authKey.size() != user->authKey.size()) return nullptr;
    if (CRYPTO_memcmp(authKey.data(), user->authKey.data(), authKey.size()) != 0) return nullptr;
    return user;
}

std::vector<const User*> UserStore::all() const {
    std::vector<const User*> out;
    for (const auto& [id, user] : users_) out.push_back(user.get());
    return out;
}

}  // namespace devserver
