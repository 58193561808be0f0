#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "devserver/FormCodec.h"
#include "devserver/HttpConnection.h"

namespace devserver {

struct HttpArrival;

// Sandboxes of the three social networks, as the networks offer them to developers: each signs
// in its one sandbox player with a token it issues (through the network's own authorisation
// address, whose redirect to the application's return address carries the token and the
// state sent), answers the profile and a fixed graph of friends (some who play this game, the
// others invitable, enough to page), and records invitations. The application server's
// "login" accepts a network's token only when that network's sandbox issued it.
//
//   Facebook  /fb/dialog/oauth, /fb/graph/<path>, /fb/dialog/apprequests
//   VK        /vk/authorize, /vk/method/<name>
//   OK        /ok/oauth/authorize, /ok/oauth/extend, /ok/fb.do (requests signed as OK signs them)
//   photos    /fb/photo/<id>.png, /vk/photo/<id>.png, /ok/photo/<id>.png
class SocialSandbox {
public:
    struct Settings {
        std::string fbAppId;
        std::string vkAppId;
        std::string okAppId;
        std::string okAppSecret;  // never written anywhere
        std::string okAppKey;
    };
    // How the next sign-in of a network ends.
    enum class SignIn { Grant, Deny, TurnedOff };
    struct Invitation {
        std::string network;  // "fb", "vk", "cm"
        std::string from;     // the inviting player's network id
        std::vector<std::string> to;
        std::string text;
    };
    // Friends of each sandbox player.
    static constexpr int FB_APP_FRIENDS = 3;
    static constexpr int FB_INVITABLE = 60;
    static constexpr int FB_PAGE = 25;
    static constexpr int VK_APP_FRIENDS = 3;
    static constexpr int VK_INVITABLE = 40;
    static constexpr int OK_APP_FRIENDS = 4;
    static constexpr int OK_FRIENDS = 260;  // the players among them included
    static constexpr size_t OK_INFO_LIMIT = 100;

    explicit SocialSandbox(Settings settings);

    static bool handles(const std::string& path);
    // "http://127.0.0.1:PORT": photo addresses are made with it.
    void setOrigin(std::string origin) { origin_ = std::move(origin); }
    HttpResponse answer(const HttpArrival& arrival);

    // The sandbox player's id for a token that network's sandbox issued ("fb", "vk", "cm").
    std::optional<std::string> personOf(const std::string& network, const std::string& token) const;
    // A token for the network's sandbox player, as a sign-in would issue it (tests).
    std::string issueToken(const std::string& network);
    void scriptSignIn(const std::string& network, SignIn outcome) { signIns_[network].push_back(outcome); }
    // Ends every token of the network (an expired session).
    void expireTokens(const std::string& network);
    const std::vector<Invitation>& invitations() const { return invitations_; }
    // How many friends of the network's person play this game (0 for a person it does not know).
    int64_t playingFriends(const std::string& network, const std::string& person) const;
    const Settings& settings() const { return settings_; }

    // The sandbox player's own id on each network.
    static std::string playerId(const std::string& network);
    // A square PNG of one colour: the photo of a person.
    static std::string photoPng(const std::string& seed);

private:
    struct Person {
        std::string id;
        std::string firstName;
        std::string lastName;
        bool hasPhoto = true;
        bool plays = false;
    };

    HttpResponse facebook(const HttpArrival& a, const std::string& rest);
    HttpResponse vk(const HttpArrival& a, const std::string& rest);
    HttpResponse ok(const HttpArrival& a, const std::string& rest);
    HttpResponse signIn(const std::string& network, const std::string& appId, const FormFields& query,
                        const std::string& scheme);
    std::optional<std::string> bearer(const HttpArrival& a, const std::string& network) const;
    SignIn nextSignIn(const std::string& network);
    std::string photoUrl(const std::string& network, const Person& p) const;
    const std::vector<Person>& friendsOf(const std::string& network) const;

    Settings settings_;
    std::string origin_ = "http://127.0.0.1";
    std::map<std::string, std::pair<std::string, std::string>> tokens_;  // token -> network, person
    std::map<std::string, std::deque<SignIn>> signIns_;
    std::map<std::string, std::vector<Person>> friends_;
    std::vector<Invitation> invitations_;
};

}  // namespace devserver
