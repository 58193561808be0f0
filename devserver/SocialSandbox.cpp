/*
 * Plays three social networks for the development server, entirely from memory. A request that
 * handles() accepts goes to answer(), which serves photos itself and passes other paths to the
 * network's own handler. A client first goes through signIn(), whose redirect carries a new token;
 * later calls must present that token before they can read the friend lists, which are built once
 * in the constructor, or add to the invitations. The networks share one token map, keyed apart as
 * "fb", "vk" and "cm"; "cm" is OK, whose paths and return scheme say "ok". setOrigin() must run
 * before photo addresses are handed out.
 */
#include "devserver/SocialSandbox.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <utility>

#include "devserver/DevServer.h"
#include "devserver/Md5.h"
#include "devserver/RequestFields.h"
#include "runtime/core/Trace.h"
#include "runtime/crypto/Digest.h"
#include "runtime/crypto/SecureRandom.h"

namespace devserver {

using nlohmann::json;

namespace {

constexpr std::array<const char*, 12> kFirst{"Alina", "Boris", "Vera", "Gleb", "Daria", "Egor",
                                             "Zoya",  "Ilya",  "Kira", "Lev",  "Mira",  "Nikita"};
constexpr std::array<const char*, 10> kLast{"Forsberg", "Orlova", "Petrov", "Sand",  "Tamm",
                                            "Ulm",      "Varga",  "Weiss",  "Yaros", "Zell"};

// The replace handler turns invalid UTF-8, which can come in with a request's own text, into
// U+FFFD; the default handler would throw from dump().
HttpResponse jsonAnswer(const json& body, int status = 200) {
    HttpResponse r;
    r.status = status;
    r.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    return r;
}

HttpResponse redirect(const std::string& location) {
    HttpResponse r;
    r.status = 302;
    r.contentType = "text/html; charset=utf-8";
    r.headers.emplace_back("Location", location);
    r.body = "<html><head><title>Signing in</title></head><body>Returning to the application.</body></html>";
    return r;
}

HttpResponse page(int status, const std::string& title) {
    HttpResponse r;
    r.status = status;
    r.contentType = "text/html; charset=utf-8";
    r.body = "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>";
    return r;
}

// Percent-encodes all but letters, digits and "-_.~", so that a value holding "&" or "#" cannot
// break up the redirect's fragment: "a b" becomes "a%20b". The cast to unsigned char matters
// twice: isalnum is undefined for negative values, and c >> 4 must stay within 0 to 15 to index
// hex.
std::string encoded(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// An empty string gives an empty list, but empty pieces are kept: "12," gives "12" and "". The
// test on joined only guards the start; the loop ends at the break after the last piece.
std::vector<std::string> splitIds(const std::string& joined) {
    std::vector<std::string> out;
    for (size_t start = 0; !joined.empty();) {
        const size_t comma = joined.find(',', start);
        out.push_back(joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// The CRC that PNG chunks carry, computed bit by bit without a table. 0u - (crc & 1u) is all ones
// when the low bit is set and zero otherwise, so the polynomial is applied without a branch.
uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the highest byte first, the order PNG uses for its numbers and zlib for its checksum.
void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length counts the data alone, while the CRC covers the type and the data; a decoder rejects
// the chunk if the two are mixed up.
void chunk(std::string& png, const char* type, const std::string& data) {
    put32(png, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type) + data;
    png += typed;
    put32(png, crc32(typed));
}

}  // namespace

SocialSandbox::SocialSandbox(Settings settings) : settings_(std::move(settings)) {
    // Builds a friend list that is the same on each run. The first `playing` people play the game,
    // and a nonzero noPhotoEvery leaves the last of each group of that size without a photo: with
    // 9, the people at 8, 17 and so on. The salt shifts the names so that the networks' lists
    // start differently.
    auto make = [](const std::string& prefix, int count, int playing, int noPhotoEvery, int salt) {
        std::vector<Person> people;
        for (int i = 0; i < count; ++i) {
            Person p;
            // Starting at 1000 keeps the suffix at four digits for these counts, so ids in a list
            // have equal length. They must stay all digits, as vk() parses its ids with
            // std::stoll.
            p.id = prefix + std::to_string(1000 + i);
            p.firstName = kFirst[static_cast<size_t>(i + salt) % kFirst.size()];
            // The step of 7 shares no factor with the 10 last names, so all of them come up before
            // one repeats. Together with the 12 first names, a full name returns after 60 people.
            p.lastName = kLast[static_cast<size_t>(i * 7 + salt) % kLast.size()];
            p.plays = i < playing;
            p.hasPhoto = noPhotoEvery == 0 || i % noPhotoEvery != noPhotoEvery - 1;
            people.push_back(p);
        }
        return people;
    };
    friends_["fb"] = make("1000200030", FB_APP_FRIENDS + FB_INVITABLE, FB_APP_FRIENDS, 9, 1);
    friends_["vk"] = make("770", VK_APP_FRIENDS + VK_INVITABLE, VK_APP_FRIENDS, 0, 3);
    friends_["cm"] = make("5770", OK_FRIENDS, OK_APP_FRIENDS, 11, 5);
}

// Each prefix is four characters long, and answer() relies on that when it cuts the path.
bool SocialSandbox::handles(const std::string& path) {
    return path.rfind("/fb/", 0) == 0 || path.rfind("/vk/", 0) == 0 || path.rfind("/ok/", 0) == 0;
}

// Any key other than "fb" and "vk" gets the OK player's id, so an unknown network is not reported
// here.
std::string SocialSandbox::playerId(const std::string& network) {
    if (network == "fb") return "10000000000001";
    if (network == "vk") return "5550001";
    return "575000000001";
}

int64_t SocialSandbox::playingFriends(const std::string& network, const std::string& person) const {
    const auto it = friends_.find(network);
    if (it == friends_.end() || person != playerId(network)) return 0;
    return std::count_if(it->second.begin(), it->second.end(), [](const Person& p) { return p.plays; });
}

// Throws std::out_of_range for a key the constructor did not fill; callers pass "fb", "vk" or
// "cm".
const std::vector<SocialSandbox::Person>& SocialSandbox::friendsOf(const std::string& network) const {
    return friends_.at(network);
}

std::string SocialSandbox::photoUrl(const std::string& network, const Person& p) const {
    return origin_ + "/" + (network == "cm" ? std::string("ok") : network) + "/photo/" + p.id + ".png";
}

// Builds the whole PNG by hand: raw rows, wrapped in a zlib stream, wrapped in chunks. The first
// three bytes of the seed's MD5 give red, green and blue, so the same seed yields the same
// picture.
std::string SocialSandbox::photoPng(const std::string& seed) {
    const std::string digest = rt::Digest::md5Hex(seed);
    // Maps a digest byte from 0..255 to 64..191, which keeps the colour off both extremes and
    // apart from the light 0xF0 border: "ff" gives 64 + 127 = 191.
    auto channel = [&](size_t i) { return static_cast<char>(64 + std::stoi(digest.substr(i, 2), nullptr, 16) / 2); };
    constexpr uint32_t kSide = 64;
    std::string raw;
    for (uint32_t y = 0; y < kSide; ++y) {
        // Each PNG row starts with a filter type byte; 0 means the pixels are stored as they are.
        raw.push_back(0);
        for (uint32_t x = 0; x < kSide; ++x) {
            const bool ring = x < 4 || y < 4 || x >= kSide - 4 || y >= kSide - 4;
            raw.push_back(ring ? '\xF0' : channel(0));
            raw.push_back(ring ? '\xF0' : channel(2));
            raw.push_back(ring ? '\xF0' : channel(4));
        }
    }
    // zlib with one stored deflate block.
    std::string z = "\x78\x01";
    // Marks the block as final and stored. Such a block holds at most 65535 bytes; the rows take
    // 64 * (1 + 64 * 3) = 12352, so one is enough, but a larger kSide could overflow it and the
    // 16-bit length.
    z.push_back('\x01');
    const auto len = static_cast<uint16_t>(raw.size());
    // The length goes low byte first, followed by its complement as a check: 12352 is 0x3040,
    // written as 40 30 BF CF.
    z.push_back(static_cast<char>(len & 0xFF));
    z.push_back(static_cast<char>(len >> 8));
    z.push_back(static_cast<char>(~len & 0xFF));
    z.push_back(static_cast<char>((~len >> 8) & 0xFF));
    z += raw;
    // Adler-32 of the uncompressed rows, which ends a zlib stream. The sum a starts at 1, not 0,
    // and b adds up the successive values of a.
    uint32_t a = 1, b = 0;
    for (const char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    put32(ihdr, kSide);
    put32(ihdr, kSide);
    // Bit depth 8, colour type 2 (RGB), then default compression and filter and no interlacing.
    // The explicit length 5 is needed because the string would otherwise end at its first zero
    // byte.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    return png;
}

// Adds a token without ending the earlier ones, so several can be valid at once. If no random
// bytes are to be had, it stores nothing and returns an empty string.
std::string SocialSandbox::issueToken(const std::string& network) {
    std::array<uint8_t, 20> bytes{};
    if (!rt::SecureRandom::fill(bytes)) return {};
    const std::string token = network + "." + rt::Digest::toHex(bytes);
    tokens_[token] = {network, playerId(network)};
    return token;
}

void SocialSandbox::expireTokens(const std::string& network) {
    for (auto it = tokens_.begin(); it != tokens_.end();) it = it->second.first == network ? tokens_.erase(it) : ++it;
}

// A token counts only on the network it was issued for, so a VK token gives no person under "fb".
std::optional<std::string> SocialSandbox::personOf(const std::string& network, const std::string& token) const {
    auto it = tokens_.find(token);
    if (it == tokens_.end() || it->second.first != network) return std::nullopt;
    return it->second.second;
}

// Takes the token from a "Bearer " header first and from the access_token field if that gives
// none. It returns the token and not the person, because oauth/extend needs it to erase the entry.
std::optional<std::string> SocialSandbox::bearer(const HttpArrival& a, const std::string& network) const {
    std::string token;
    auto h = a.headers.find("authorization");
    if (h != a.headers.end() && h->second.rfind("Bearer ", 0) == 0) token = h->second.substr(7);
    if (token.empty()) token = a.field("access_token");
    if (personOf(network, token)) return token;
    return std::nullopt;
}

// Takes scripted outcomes in the order scriptSignIn() queued them, each used once; with none left,
// a sign-in is granted.
SocialSandbox::SignIn SocialSandbox::nextSignIn(const std::string& network) {
    auto& queue = signIns_[network];
    if (queue.empty()) return SignIn::Grant;
    const SignIn s = queue.front();
    queue.pop_front();
    return s;
}

HttpResponse SocialSandbox::signIn(const std::string& network, const std::string& appId, const FormFields& query,
                                   const std::string& scheme) {
    const std::string redirectUri = formField(query, "redirect_uri");
    if (appId.empty() || formField(query, "client_id") != appId) return page(400, "Unknown application");
    // Only the application's own return address, never one the request names freely.
    if (redirectUri != scheme + appId + "://authorize") return page(400, "Wrong return address");
    const std::string state = formField(query, "state");
    // Drawn after the checks, so a request refused with 400 does not use up a scripted outcome.
    const SignIn outcome = nextSignIn(network);
    std::string fragment;
    if (outcome == SignIn::Deny) {
        fragment = "error=access_denied&error_reason=user_denied";
    } else if (outcome == SignIn::TurnedOff) {
        fragment = "error=APPLICATION_TURNED_OFF";
    } else {
        const std::string token = issueToken(network);
        fragment = "access_token=" + encoded(token) + "&expires_in=86400";
        if (network == "vk") fragment += "&user_id=" + playerId(network);
        // The same formula that ok() uses to check signatures; the client signs with this value,
        // so both places must change together.
        if (network == "cm") fragment += "&session_secret_key=" + md5Hex(token + settings_.okAppSecret);
    }
    // The trace names the network and the outcome but leaves out the token and the redirect
    // address.
    rt::traceInfo("devserver",
                  "social sandbox: " + network + " sign-in " + (outcome == SignIn::Grant ? "granted" : "refused"));
    return redirect(redirectUri + "#" + fragment + "&state=" + encoded(state));
}

// Expects a path that handles() accepted: the first four characters are dropped unchecked, and
// whatever is neither Facebook nor VK goes to ok().
HttpResponse SocialSandbox::answer(const HttpArrival& a) {
    const std::string rest = a.path.substr(4);
    // Photos need no token. The path itself is the seed, so an id that belongs to nobody still
    // gets a picture.
    if (rest.rfind("photo/", 0) == 0 && a.httpMethod == "GET") {
        HttpResponse r;
        r.contentType = "image/png";
        r.body = photoPng(a.path);
        return r;
    }
    if (a.path.rfind("/fb/", 0) == 0) return facebook(a, rest);
    if (a.path.rfind("/vk/", 0) == 0) return vk(a, rest);
    return ok(a, rest);
}

// ---- Facebook ---------------------------------------------------------------------------------

HttpResponse SocialSandbox::facebook(const HttpArrival& a, const std::string& rest) {
    // Must come before the token check, since a client signing in has no token yet.
    if (rest == "dialog/oauth") return signIn("fb", settings_.fbAppId, a.query, "fb");
    const auto token = bearer(a, "fb");
    if (!token) {
        return jsonAnswer(
            {{"error", {{"message", "Invalid OAuth access token."}, {"type", "OAuthException"}, {"code", 190}}}}, 401);
    }
    auto person = [this](const Person& p) {
        return json{{"id", p.id},
                    {"first_name", p.firstName},
                    {"last_name", p.lastName},
                    {"picture", {{"data", {{"url", photoUrl("fb", p)}, {"is_silhouette", !p.hasPhoto}}}}}};
    };
    if (rest == "graph/me") return jsonAnswer(person(Person{playerId("fb"), "Alina", "Forsberg", true, true}));
    if (rest == "graph/me/friends") {
        json data = json::array();
        for (const Person& p : friendsOf("fb"))
            if (p.plays) data.push_back(person(p));
        return jsonAnswer({{"data", data}});
    }
    if (rest == "graph/me/invitable_friends") {
        std::vector<const Person*> invitable;
        for (const Person& p : friendsOf("fb"))
            if (!p.plays) invitable.push_back(&p);
        const std::string after = formField(a.query, "after");
        size_t from = 0;
        // The cursor is "page" followed by the index of the first friend to send. Text that is not
        // a number after "page" reads as 0 and gives the first page.
        if (after.rfind("page", 0) == 0) from = static_cast<size_t>(std::atoi(after.c_str() + 4));
        json data = json::array();
        for (size_t i = from; i < invitable.size() && i < from + FB_PAGE; ++i) {
            json p = person(*invitable[i]);
            p["id"] = "inv-" + invitable[i]->id;  // invitable friends are named by opaque tokens
            data.push_back(p);
        }
        json reply = {{"data", data}};
        // A cursor is sent only while friends remain. With 60 invitable and pages of 25, the
        // replies hold 25, 25 and 10, with cursors "page25" and "page50" and none on the last.
        if (from + FB_PAGE < invitable.size()) reply["paging"] = {{"after", "page" + std::to_string(from + FB_PAGE)}};
        return jsonAnswer(reply);
    }
    if (rest == "dialog/apprequests" && a.httpMethod == "POST") {
        const Invitation inv{"fb", playerId("fb"), splitIds(a.field("to")), a.field("message")};
        invitations_.push_back(inv);
        // The request number is the length of the list shared by all networks, so it grows with OK
        // invitations as well.
        return jsonAnswer({{"request", std::to_string(invitations_.size())}, {"to", inv.to}});
    }
    return jsonAnswer({{"error", {{"message", "Unknown path components: /" + rest}, {"code", 2500}}}}, 404);
}

// ---- VK ---------------------------------------------------------------------------------------

HttpResponse SocialSandbox::vk(const HttpArrival& a, const std::string& rest) {
    if (rest == "authorize") return signIn("vk", settings_.vkAppId, a.query, "vk");
    if (rest.rfind("method/", 0) != 0 || a.httpMethod != "POST") return page(404, "Not found");
    const std::string method = rest.substr(7);
    // Past the sign-in and the 404 for a wrong path, VK errors come with HTTP status 200; a client
    // has to look for "error" in the body.
    if (!bearer(a, "vk"))
        return jsonAnswer(
            {{"error", {{"error_code", 5}, {"error_msg", "User authorization failed: invalid access_token"}}}});
    auto person = [this](const Person& p) {
        return json{{"id", std::stoll(p.id)},
                    {"first_name", p.firstName},
                    {"last_name", p.lastName},
                    {"photo_50", photoUrl("vk", p)},
                    {"photo_200", photoUrl("vk", p)}};
    };
    const Person player{playerId("vk"), "Gleb", "Orlov", true, true};
    if (method == "users.get") {
        const std::string ids = a.field("user_ids");
        json list = json::array();
        if (ids.empty()) {
            list.push_back(person(player));
        } else {
            for (const Person& p : friendsOf("vk"))
                if (("," + ids + ",").find("," + p.id + ",") != std::string::npos) list.push_back(person(p));
        }
        return jsonAnswer({{"response", list}});
    }
    if (method == "friends.getAppUsers") {
        json ids = json::array();
        for (const Person& p : friendsOf("vk"))
            if (p.plays) ids.push_back(std::stoll(p.id));
        return jsonAnswer({{"response", ids}});
    }
    if (method == "apps.getFriendsList") {
        json items = json::array();
        for (const Person& p : friendsOf("vk"))
            if (!p.plays) items.push_back(person(p));
        return jsonAnswer({{"response", {{"count", items.size()}, {"items", items}}}});
    }
    return jsonAnswer({{"error", {{"error_code", 3}, {"error_msg", "Unknown method passed"}}}});
}

// ---- OK ---------------------------------------------------------------------------------------

HttpResponse SocialSandbox::ok(const HttpArrival& a, const std::string& rest) {
    if (rest == "oauth/authorize") return signIn("cm", settings_.okAppId, a.query, "ok");
    if (rest == "oauth/extend" && a.httpMethod == "POST") {
        const auto token = bearer(a, "cm");
        if (!token) return jsonAnswer({{"error", "invalid_token"}}, 401);
        // The old token stops working here, so the client must go on with the fresh token and its
        // new session secret.
        tokens_.erase(*token);
        const std::string fresh = issueToken("cm");
        return jsonAnswer({{"access_token", fresh}, {"session_secret_key", md5Hex(fresh + settings_.okAppSecret)}});
    }
    if (rest != "fb.do" || a.httpMethod != "POST") return page(404, "Not found");
    auto error = [](int code, const std::string& msg) {
        return jsonAnswer({{"error_code", code}, {"error_msg", msg}});
    };
    // The test for an empty key keeps a server without a configured key from accepting requests
    // that send none.
    if (a.field("application_key") != settings_.okAppKey || settings_.okAppKey.empty())
        return error(101, "PARAM_API_KEY : Application key is unknown");
    const std::string token = a.field("access_token");
    // Checked before the signature, because the session secret is derived from the token; an
    // expired session thus answers 102 and not 104.
    if (!personOf("cm", token)) return error(102, "PARAM_SESSION_EXPIRED : Session expired");
    // The signature: the sorted name=value pairs without sig and access_token, then the session
    // secret (the MD5 of the token and the application secret).
    std::string signedText;
    for (const auto& [name, value] : a.fields)
        if (name != "sig" && name != "access_token") signedText += name + "=" + value;
    if (a.field("sig") != md5Hex(signedText + md5Hex(token + settings_.okAppSecret)))
        return error(104, "PARAM_SIGNATURE : Invalid signature");
    const std::string method = a.field("method");
    auto person = [this](const Person& p) {
        json u = {{"uid", p.id}, {"first_name", p.firstName}, {"last_name", p.lastName}, {"locale", "ru"}};
        // A person without a photo has no picture fields at all, whereas facebook() still sends an
        // address and sets is_silhouette.
        if (p.hasPhoto) {
            u["pic_1"] = photoUrl("cm", p);
            u["pic_3"] = photoUrl("cm", p);
        }
        return u;
    };
    if (method == "users.getCurrentUser")
        return jsonAnswer(person(Person{playerId("cm"), "Daria", "Tamm", true, true}));
    if (method == "friends.getByDevices") {
        json ids = json::array();
        for (const Person& p : friendsOf("cm")) ids.push_back(p.id);
        return jsonAnswer(ids);
    }
    if (method == "friends.getAppUsers") {
        json ids = json::array();
        for (const Person& p : friendsOf("cm"))
            if (p.plays) ids.push_back(p.id);
        return jsonAnswer({{"uids", ids}});
    }
    if (method == "users.getInfo") {
        const std::string uids = a.field("uids");
        // Repeated and empty ids count towards the limit too. The 260 friends from
        // friends.getByDevices therefore take three calls, of 100, 100 and 60.
        if (splitIds(uids).size() > OK_INFO_LIMIT) return error(100, "PARAM : uids: more than 100 ids");
        json list = json::array();
        for (const Person& p : friendsOf("cm"))
            if (("," + uids + ",").find("," + p.id + ",") != std::string::npos) list.push_back(person(p));
        return jsonAnswer(list);
    }
    if (method == "friends.appInvite") {
        invitations_.push_back(Invitation{"cm", playerId("cm"), splitIds(a.field("uids")), a.field("text")});
        return jsonAnswer(true);
    }
    return error(3, "METHOD : Method " + method + " is not supported");
}

}  // namespace devserver
