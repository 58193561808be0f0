#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/value/Value.h"

namespace rt {

// The client's settings: one JSON object over embedded development defaults that point at the
// dev server on loopback. A settings file names only what it changes; objects merge member by
// member, any other value replaces the default. A dotted key names a member of an object:
// "server.rest_base_url" is {"server": {"rest_base_url": ...}}.
//
// Keys the client reads (absent device.* keys mean "ask the device"):
//   server.rest_base_url, server.payment_base_url   REST and payment base addresses, ending "/"
//   server.vendor_secret      request signature secret; empty in the defaults, see config/dev.json
//   storage_dir               storage directory; empty means the user's data directory
//   tls.ca_file               an extra trusted CA (peer verification stays on)
//   device.maker, device.os, device.system_version, device.model, device.language,
//   device.device_id          overrides of the device description
//   platform.app_id           the store package id (dotted), also the device id's salt
//   platform.developer_name   the developer line: name, line feed, rights line
//   billing.sandbox_url       the store billing's sandbox (the dev server's "/billing/")
//   billing.purchase_key      the purchase payload key (32 letters and digits); empty in the
//                             defaults, see config/dev.json
//   devserver.host, devserver.http_port, devserver.app_socket_port, devserver.math_port
//   social.fb.sandbox_url, social.vk.sandbox_url, social.ok.sandbox_url   the networks' sandboxes
//   social.fb.app_id, social.vk.app_id, social.ok.app_id, social.ok.app_secret, social.ok.app_key
//
// A file that cannot be read, is not JSON (a number out of range included), is not an object or
// nests deeper than 64 levels is reported on the trace output (naming the file and the fault)
// and leaves the settings as they were; no fault of a file escapes as an exception. A member
// whose type differs from the value it would replace is reported and skipped. Values of keys
// that look sensitive (see isSensitiveKey) are never written to the trace output.
class Settings {
public:
    static constexpr const char* ENV_CONFIG = "TOLVANE_CONFIG";

    // The embedded development defaults only.
    Settings();
    // Copies are independent: each holds its own tree.
    Settings(const Settings& other);
    Settings& operator=(const Settings& other);
    Settings(Settings&&) noexcept = default;
    Settings& operator=(Settings&&) noexcept = default;

    // The settings of a client run: the file named by --config (configFlag) when given, else by
    // TOLVANE_CONFIG (envValue, may be null), over the defaults.
    static Settings load(std::string_view configFlag, const char* envValue);
    // As above with the process environment.
    static Settings load(std::string_view configFlag);
    // The file that load() reads: the flag, else the environment value, else empty.
    static std::filesystem::path configPath(std::string_view configFlag, const char* envValue);

    // A copy of the embedded defaults.
    static Value developmentDefaults();

    // Merges a settings file; false (with a trace line) when it cannot be used.
    bool mergeFile(const std::filesystem::path& file);
    // Merges JSON text; sourceName names it in trace lines.
    bool mergeText(std::string_view text, std::string_view sourceName);
    // Merges an object; false when overrides is not an object.
    bool merge(const Value& overrides, std::string_view sourceName = "settings");
    // Sets one member, creating the objects on the way (a non-object on the way is replaced).
    void set(std::string_view dottedKey, Value value);

    // Whether the key names a present, non-null value.
    bool has(std::string_view dottedKey) const;
    // A copy of the value, or null when absent.
    Value get(std::string_view dottedKey) const;
    // Typed reads: the default when absent or null; a value of another type is reported (key
    // only) and gives the default too. Integers outside the target range give the default.
    std::string getString(std::string_view dottedKey, std::string_view fallback = {}) const;
    int getInt(std::string_view dottedKey, int fallback = 0) const;
    int64_t getInt64(std::string_view dottedKey, int64_t fallback = 0) const;
    double getDouble(std::string_view dottedKey, double fallback = 0.0) const;
    bool getBool(std::string_view dottedKey, bool fallback = false) const;

    // storage_dir when set, else $XDG_DATA_HOME/tolvane, else $HOME/.local/share/tolvane,
    // else empty (no storage directory).
    std::filesystem::path storageDir() const;

    // A copy of the whole tree.
    Value data() const { return data_.clone(); }
    // The files merged so far, in order, joined by ", " (for the start-up trace line).
    const std::string& sources() const { return sources_; }
    // The whole settings as JSON text with every sensitive value replaced by "***".
    std::string redactedDump() const;

    // A key one of whose parts contains "secret", "key", "token" or "password" (any case).
    static bool isSensitiveKey(std::string_view dottedKey);

private:
    bool mergeFileOrThrow(const std::filesystem::path& file);
    const Value* find(std::string_view dottedKey) const;
    void mergeInto(const Value& target, const Value& source, const std::string& path, std::string_view sourceName);

    Value data_;  // a map; never shared with a caller
    std::string sources_;
};

}  // namespace rt
