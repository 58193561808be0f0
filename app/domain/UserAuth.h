#pragma once
#include <optional>
#include <string>

namespace app {

// The login record: the session the application server issued (user id and auth key), the
// network of a social login and the device the session was issued for. Stored encrypted under
// "auth" so that a later start logs in with it instead of a new "login".
//
// Texts may be absent (a stored record that lacks a member loads with that field absent).
class UserAuth {
public:
    static constexpr const char* NETWORK_ID = "ios";

    UserAuth(std::optional<std::string> vendorId_, std::optional<std::string> userId_,
             std::optional<std::string> authKey_, std::optional<std::string> networkId_ = std::string(NETWORK_ID),
             std::optional<std::string> socialId_ = std::string());

    std::optional<std::string> userId;
    std::optional<std::string> authKey;
    std::optional<std::string> networkId;
    std::optional<std::string> socialId;
    bool isLocalData = false;
    std::optional<std::string> vendorId;

    // The stored record, or none when nothing usable is stored.
    static std::optional<UserAuth> load();
    // Usable on the device with this vendor id: a user id and an auth key, issued for this
    // device or for none in particular.
    bool isValid(const std::string& vendorId_) const;
    // Marks the record as local data and stores it (encrypted).
    void save();
    // Not logged in through one of the three social networks.
    bool isGuest() const;
    // The network lets the player invite friends for the friends bonus (OK and Facebook).
    bool hasInviteFriendsFunctional() const;

    // The stored form: the JSON text of the six fields under their own names.
    std::string toJsonText() const;
    // A record from the stored form; none when the text is not a JSON object.
    static std::optional<UserAuth> fromJsonText(const std::string& text);
};

}  // namespace app
