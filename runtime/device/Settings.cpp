#include "runtime/device/Settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/core/RegularFile.h"
#include "runtime/core/Trace.h"

namespace rt {

namespace {

constexpr std::string_view kChannel = "settings";
// A settings file is a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
// Settings nest a few levels. Deeper values are refused while parsing: copying, merging and
// writing a value recurse once per level, and a file of brackets would exhaust the stack.
constexpr int kMaxDepth = 64;

// Development defaults: the dev server on loopback. No secret lives here; the vendor secret of
// development builds is in config/dev.json, which the dev server reads as well.
constexpr const char* kDefaults = R"json({
  "server": {
    "rest_base_url": "http://127.0.0.1:18080/rest/",
    "payment_base_url": "http://127.0.0.1:18080/",
    "vendor_secret": ""
  },
  "devserver": {
    "host": "127.0.0.1",
    "http_port": 18080,
    "app_socket_port": 18081,
    "math_port": 18082
  },
  "storage_dir": "",
  "tls": { "ca_file": "" },
  "platform": {
    "app_id": "com.tolvane.slots",
    "developer_name": "Tolvane Games\n© 2024 Tolvane Games. All rights reserved."
  },
  "support": { "mail": "support@tolvane.example" }
})json";

enum class Kind { Null, Object, Array, String, Number, Boolean, Other };

Kind kindOf(const nlohmann::json& v) {
    if (v.is_null()) return Kind::Null;
    if (v.is_object()) return Kind::Object;
    if (v.is_array()) return Kind::Array;
    if (v.is_string()) return Kind::String;
    if (v.is_number()) return Kind::Number;
    if (v.is_boolean()) return Kind::Boolean;
    return Kind::Other;
}

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Null: return "null";
        case Kind::Object: return "an object";
        case Kind::Array: return "a list";
        case Kind::String: return "a text";
        case Kind::Number: return "a number";
        case Kind::Boolean: return "a truth value";
        case Kind::Other: return "binary data";
    }
    return "unknown";
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Splits "a.b.c"; empty parts make the key unusable.
bool splitKey(std::string_view key, std::vector<std::string>& parts) {
    parts.clear();
    if (key.empty()) return false;
    size_t start = 0;
    while (true) {
        const size_t dot = key.find('.', start);
        const std::string_view part = key.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (part.empty()) return false;
        parts.emplace_back(part);
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

// A sensitive member is hidden whole, objects and lists included.
void redact(nlohmann::json& v) {
    if (!v.is_object()) return;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (Settings::isSensitiveKey(it.key())) {
            if (!it->is_null()) *it = "***";
        } else {
            redact(*it);
        }
    }
}

// Line and column of a byte offset, for parse errors: the parser's own message quotes the text
// it last read, which may be part of a secret.
std::string positionOf(std::string_view text, size_t byte) {
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::optional<int64_t> asInt64(const nlohmann::json& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return static_cast<int64_t>(u);
        return std::nullopt;
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // 2^63 is exact in a double; anything at or beyond it does not fit.
        if (std::isfinite(d) && std::floor(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

}  // namespace

Settings::Settings() : data_(developmentDefaults()) {}

const nlohmann::json& Settings::developmentDefaults() {
    static const nlohmann::json defaults = nlohmann::json::parse(kDefaults);
    return defaults;
}

std::filesystem::path Settings::configPath(std::string_view configFlag, const char* envValue) {
    if (!configFlag.empty()) return std::filesystem::path(std::string(configFlag));
    if (envValue != nullptr && *envValue != '\0') return std::filesystem::path(envValue);
    return {};
}

Settings Settings::load(std::string_view configFlag, const char* envValue) {
    Settings settings;
    const auto path = configPath(configFlag, envValue);
    if (!path.empty()) settings.mergeFile(path);
    return settings;
}

Settings Settings::load(std::string_view configFlag) { return load(configFlag, std::getenv(ENV_CONFIG)); }

bool Settings::mergeFile(const std::filesystem::path& file) {
    try {
        return mergeFileOrThrow(file);
    } catch (const std::exception& e) {
        traceWarning(kChannel, "settings file " + file.string() + " cannot be used (" + e.what() +
                                   "); using the defaults");
        return false;
    }
}

bool Settings::mergeFileOrThrow(const std::filesystem::path& file) {
    const std::string name = file.string();
    const FileReadResult r = readRegularFile(file, kMaxFileBytes);
    if (!r.ok()) {
        std::string why;
        if (r.status == FileReadResult::Status::Missing) {
            why = "does not exist";
        } else if (r.fault == FileReadResult::Fault::NotRegular) {
            why = "is not a regular file";
        } else if (r.fault == FileReadResult::Fault::TooLarge) {
            why = "is too large";
        } else {
            why = "cannot be read (" + r.error + ")";
        }
        traceWarning(kChannel, "settings file " + name + " " + why + "; using the defaults");
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
    if (!mergeText(text, name)) return false;
    traceInfo(kChannel, "read settings from " + name);
    return true;
}

bool Settings::mergeText(std::string_view text, std::string_view sourceName) {
    nlohmann::json parsed;
    bool tooDeep = false;
    const nlohmann::json::parser_callback_t limitDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t,
                                                                    nlohmann::json&) {
        if (depth <= kMaxDepth) return true;
        tooDeep = true;
        return false;  // not built
    };
    try {
        parsed = nlohmann::json::parse(text.begin(), text.end(), limitDepth);
    } catch (const nlohmann::json::parse_error& e) {
        const size_t at = e.byte > 0 ? e.byte - 1 : 0;
        traceWarning(kChannel, "settings file " + std::string(sourceName) + " is not valid JSON (at " +
                                   positionOf(text, at) + "); using the defaults");
        return false;
    } catch (const nlohmann::json::out_of_range&) {
        // The parser's message quotes the number, which may be part of a secret.
        traceWarning(kChannel, "settings file " + std::string(sourceName) +
                                   " holds a number out of range; using the defaults");
        return false;
    } catch (const std::exception&) {
        traceWarning(kChannel, "settings file " + std::string(sourceName) + " cannot be parsed; using the defaults");
        return false;
    }
    if (tooDeep) {
        traceWarning(kChannel, "settings file " + std::string(sourceName) + " nests deeper than " +
                                   std::to_string(kMaxDepth) + " levels; using the defaults");
        return false;
    }
    return merge(parsed, sourceName);
}

bool Settings::merge(const nlohmann::json& overrides, std::string_view sourceName) {
    if (!overrides.is_object()) {
        traceWarning(kChannel, "settings file " + std::string(sourceName) + " holds " +
                                   kindName(kindOf(overrides)) + ", not an object; using the defaults");
        return false;
    }
    mergeInto(data_, overrides, "", sourceName);
    if (!sources_.empty()) sources_ += ", ";
    sources_ += sourceName;
    return true;
}

void Settings::mergeInto(nlohmann::json& target, const nlohmann::json& source, const std::string& path,
                         std::string_view sourceName) {
    for (auto it = source.begin(); it != source.end(); ++it) {
        const std::string key = path.empty() ? it.key() : path + "." + it.key();
        auto existing = target.find(it.key());
        if (existing == target.end() || existing->is_null() || it->is_null()) {
            target[it.key()] = *it;
            continue;
        }
        const Kind have = kindOf(*existing);
        const Kind given = kindOf(*it);
        if (have != given) {
            traceWarning(kChannel, std::string(sourceName) + ": " + key + " must be " + kindName(have) +
                                       ", not " + kindName(given) + "; keeping the previous value");
            continue;
        }
        if (given == Kind::Object) {
            mergeInto(*existing, *it, key, sourceName);
        } else {
            *existing = *it;
        }
    }
}

void Settings::set(std::string_view dottedKey, nlohmann::json value) {
    std::vector<std::string> parts;
    if (!splitKey(dottedKey, parts)) {
        traceWarning(kChannel, "ignoring a setting with the malformed key \"" + std::string(dottedKey) + "\"");
        return;
    }
    nlohmann::json* node = &data_;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        nlohmann::json& next = (*node)[parts[i]];
        if (!next.is_object()) next = nlohmann::json::object();
        node = &next;
    }
    (*node)[parts.back()] = std::move(value);
}

const nlohmann::json* Settings::find(std::string_view dottedKey) const {
    std::vector<std::string> parts;
    if (!splitKey(dottedKey, parts)) return nullptr;
    const nlohmann::json* node = &data_;
    for (const auto& part : parts) {
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    return node->is_null() ? nullptr : node;
}

bool Settings::has(std::string_view dottedKey) const { return find(dottedKey) != nullptr; }

nlohmann::json Settings::get(std::string_view dottedKey) const {
    const auto* v = find(dottedKey);
    return v ? *v : nlohmann::json();
}

namespace {
void wrongType(std::string_view key, const char* wanted, const nlohmann::json& v) {
    traceWarning(kChannel, "setting " + std::string(key) + " must be " + wanted + ", not " +
                               kindName(kindOf(v)) + "; using the default");
}
}  // namespace

std::string Settings::getString(std::string_view dottedKey, std::string_view fallback) const {
    const auto* v = find(dottedKey);
    if (!v) return std::string(fallback);
    if (!v->is_string()) {
        wrongType(dottedKey, "a text", *v);
        return std::string(fallback);
    }
    return v->get<std::string>();
}

int64_t Settings::getInt64(std::string_view dottedKey, int64_t fallback) const {
    const auto* v = find(dottedKey);
    if (!v) return fallback;
    if (const auto n = asInt64(*v)) return *n;
    wrongType(dottedKey, "a whole number", *v);
    return fallback;
}

int Settings::getInt(std::string_view dottedKey, int fallback) const {
    const auto* v = find(dottedKey);
    if (!v) return fallback;
    const auto n = asInt64(*v);
    if (!n) {
        wrongType(dottedKey, "a whole number", *v);
        return fallback;
    }
    if (*n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) {
        traceWarning(kChannel, "setting " + std::string(dottedKey) + " is out of range; using the default");
        return fallback;
    }
    return static_cast<int>(*n);
}

double Settings::getDouble(std::string_view dottedKey, double fallback) const {
    const auto* v = find(dottedKey);
    if (!v) return fallback;
    if (!v->is_number()) {
        wrongType(dottedKey, "a number", *v);
        return fallback;
    }
    return v->get<double>();
}

bool Settings::getBool(std::string_view dottedKey, bool fallback) const {
    const auto* v = find(dottedKey);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        wrongType(dottedKey, "a truth value", *v);
        return fallback;
    }
    return v->get<bool>();
}

std::filesystem::path Settings::storageDir() const {
    const std::string configured = getString("storage_dir");
    if (!configured.empty()) return configured;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "tolvane";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".local" / "share" / "tolvane";
    return {};
}

std::string Settings::redactedDump() const {
    nlohmann::json copy = data_;
    redact(copy);
    return copy.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool Settings::isSensitiveKey(std::string_view dottedKey) {
    const std::string k = lower(dottedKey);
    for (const char* word : {"secret", "key", "token", "password"})
        if (k.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace rt
