/*
 * Builds a DevConfig from JSON settings: load() reads the file and parse() does the rest. The
 * vendor secret alone is required, and without it there is no config. Other sections are optional,
 * and a value of the wrong type is treated as if it were absent.
 */
#include "devserver/DevConfig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "runtime/core/Trace.h"

namespace devserver {

// The error text is written on failure only, and error may be null. Reasons from parse() get the
// path put in front.
std::optional<DevConfig> DevConfig::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the settings file " + path;
        return std::nullopt;
    }
    std::stringstream text;
    // An empty file adds nothing to the stream and is then refused by parse() as "not a JSON
    // object".
    text << in.rdbuf();
    std::string reason;
    auto config = parse(text.str(), &reason);
    if (!config && error) *error = path + ": " + reason;
    return config;
}

std::optional<DevConfig> DevConfig::parse(const std::string& text, std::string* error) {
    const auto root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    const nlohmann::json* secret = nullptr;
    // A dotted key names a member of an object; a flat "server.vendor_secret" is taken too.
    if (auto server = root.find("server"); server != root.end() && server->is_object()) {
        if (auto s = server->find("vendor_secret"); s != server->end()) secret = &*s;
    }
    // The flat key is tried only when the nested member does not exist. A nested secret of the
    // wrong type or with no text is an error even if the flat key holds a good one.
    if (secret == nullptr) {
        if (auto s = root.find("server.vendor_secret"); s != root.end()) secret = &*s;
    }
    if (secret == nullptr || !secret->is_string() || secret->get<std::string>().empty()) {
        if (error) *error = "no server.vendor_secret text";
        return std::nullopt;
    }
    DevConfig config;
    config.vendorSecret = secret->get<std::string>();
    if (auto modules = root.find("modules"); modules != root.end() && modules->is_object()) {
        if (auto k = modules->find("private_key"); k != modules->end() && k->is_string())
            config.modulesPrivateKey = k->get<std::string>();
    }
    if (auto social = root.find("social"); social != root.end() && social->is_object()) {
        // Gives empty text for a missing network, a missing name or a value that is not text, so
        // one incomplete network does not disturb the others.
        auto member = [&](const char* network, const char* name) {
            auto n = social->find(network);
            if (n == social->end() || !n->is_object()) return std::string();
            auto v = n->find(name);
            return v != n->end() && v->is_string() ? v->get<std::string>() : std::string();
        };
        config.social.fbAppId = member("fb", "app_id");
        config.social.vkAppId = member("vk", "app_id");
        config.social.okAppId = member("ok", "app_id");
        config.social.okAppSecret = member("ok", "app_secret");
        config.social.okAppKey = member("ok", "app_key");
    }
    // Set before the lookup, so this id stays in place unless "platform" has a text "app_id".
    config.video.vungleAppId = "com.tolvane.slots";
    if (auto platform = root.find("platform"); platform != root.end() && platform->is_object()) {
        if (auto id = platform->find("app_id"); id != platform->end() && id->is_string())
            config.video.vungleAppId = id->get<std::string>();
    }
    if (auto video = root.find("video"); video != root.end() && video->is_object()) {
        // Returns a pointer rather than text because "zones" is a list; textOf() turns null and
        // values that are not text into empty text. The pointers lead into root and hold while it
        // lives.
        auto member = [&](const char* network, const char* name) -> const nlohmann::json* {
            auto n = video->find(network);
            if (n == video->end() || !n->is_object()) return nullptr;
            auto v = n->find(name);
            return v == n->end() ? nullptr : &*v;
        };
        auto textOf = [](const nlohmann::json* v) {
            return v && v->is_string() ? v->get<std::string>() : std::string();
        };
        config.video.chartboostAppId = textOf(member("chartboost", "app_id"));
        config.video.chartboostSignature = textOf(member("chartboost", "app_signature"));
        config.video.adColonyAppId = textOf(member("adcolony", "app_id"));
        // Entries that are not text are skipped and the rest keep their order: ["a", 5, "b"] gives
        // "a" and "b".
        if (const auto* zones = member("adcolony", "zones"); zones && zones->is_array())
            for (const auto& z : *zones)
                if (z.is_string()) config.video.adColonyZones.push_back(z.get<std::string>());
    }
    // A secret of another form is still accepted; the test leads to a trace line, which does not
    // contain the secret. Upper-case digits fail it too, as "A" lies outside both ranges.
    const bool hex32 = config.vendorSecret.size() == 32 &&
                       std::all_of(config.vendorSecret.begin(), config.vendorSecret.end(),
                                   [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    if (!hex32)
        rt::traceInfo("devserver",
                      "server.vendor_secret is not 32 lower-case hexadecimal digits like a production secret");
    return config;
}

}  // namespace devserver
