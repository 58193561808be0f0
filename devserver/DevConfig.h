#pragma once
#include <optional>
#include <string>

#include "devserver/SocialSandbox.h"
#include "devserver/VideoSandbox.h"

namespace devserver {

// What the dev server takes from the project's settings file: the vendor secret that signs
// requests ("server.vendor_secret"). The secret is never written anywhere.
struct DevConfig {
    std::string vendorSecret;
    // "modules.private_key": the development key that signs slot modules (64 hex digits), or empty.
    std::string modulesPrivateKey;
    // "social.fb.app_id", "social.vk.app_id", "social.ok.app_id", "social.ok.app_secret",
    // "social.ok.app_key": what the client's settings name, so the sandboxes know the application.
    SocialSandbox::Settings social;
    // "video.chartboost.app_id", "video.chartboost.app_signature", "video.adcolony.app_id",
    // "video.adcolony.zones" and "platform.app_id" (Vungle's id): the ids the networks issued.
    VideoSandbox::Settings video;

    // nullopt with a reason when the file cannot be read, is not a JSON object or names no
    // usable secret.
    static std::optional<DevConfig> load(const std::string& path, std::string* error);
    static std::optional<DevConfig> parse(const std::string& text, std::string* error);
};

}  // namespace devserver
