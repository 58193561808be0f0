/*
 * Builds one JSON tree by laying overrides over embedded defaults, then answers dotted-key reads
 * from it. A file passes through mergeFile, mergeText and merge to mergeInto, and input that is
 * refused as a whole stops before the tree is touched. The readers share find, which returns a
 * pointer into the tree; the typed ones add a type check and fall back to the caller's default.
 * Copying a Value shares its nodes, so values are cloned wherever they enter or leave the tree,
 * and code that edits in place relies on that same sharing.
 */
#include "runtime/device/Settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/core/Ascii.h"
#include "runtime/core/RegularFile.h"
#include "runtime/core/Trace.h"
#include "runtime/value/JsonText.h"

namespace rt {

namespace {

constexpr std::string_view kSettingsTrace = "settings";
// A settings file is a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxSettingsFileBytes = 1u << 20;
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
  "billing": { "sandbox_url": "http://127.0.0.1:18080/billing/", "purchase_key": "" },
  "video": { "sandbox_url": "http://127.0.0.1:18080/video/" },
  "game_services": {
    "sandbox_url": "http://127.0.0.1:18080/games/",
    "leaderboards": ["CgkIx9TolvaneEAILa","CgkIx9TolvaneEAILb","CgkIx9TolvaneEAILc","CgkIx9TolvaneEAILd","CgkIx9TolvaneEAILe","CgkIx9TolvaneEAILf","CgkIx9TolvaneEAILg","CgkIx9TolvaneEAILh","CgkIx9TolvaneEAILi","CgkIx9TolvaneEAILj","CgkIx9TolvaneEAILk","CgkIx9TolvaneEAILl","CgkIx9TolvaneEAILm","CgkIx9TolvaneEAILn","CgkIx9TolvaneEAILo","CgkIx9TolvaneEAILp","CgkIx9TolvaneEAILq"],
    "achievements": {
      "achive_slot_played": { "incremental": ["CgkIx9TolvaneEAIAa","CgkIx9TolvaneEAIAb","CgkIx9TolvaneEAIAc"], "one_shot": ["CgkIx9TolvaneEAIAd"] },
      "achive_tournament_flash_finish": { "incremental": ["CgkIx9TolvaneEAIAe","CgkIx9TolvaneEAIAf","CgkIx9TolvaneEAIAg"], "one_shot": ["CgkIx9TolvaneEAIAh"] },
      "achive_tournament_flash_win": { "incremental": ["CgkIx9TolvaneEAIAi","CgkIx9TolvaneEAIAj","CgkIx9TolvaneEAIAk"], "one_shot": ["CgkIx9TolvaneEAIAl"] },
      "achive_wheel_spin": { "incremental": ["CgkIx9TolvaneEAIAm","CgkIx9TolvaneEAIAn","CgkIx9TolvaneEAIAo","CgkIx9TolvaneEAIAp"], "one_shot": [] },
      "achive_bonus_common": { "incremental": ["CgkIx9TolvaneEAIAq","CgkIx9TolvaneEAIAr","CgkIx9TolvaneEAIAs","CgkIx9TolvaneEAIAt"], "one_shot": [] },
      "achive_bonus_friends": { "incremental": ["CgkIx9TolvaneEAIAu","CgkIx9TolvaneEAIAv","CgkIx9TolvaneEAIAw","CgkIx9TolvaneEAIAx"], "one_shot": [] }
    }
  },
  "storage_dir": "",
  "tls": { "ca_file": "" },
  "platform": {
    "app_id": "com.tolvane.slots",
    "developer_name": "Tolvane Games\n© 2024 Tolvane Games. All rights reserved."
  },
  "support": { "mail": "support@tolvane.example" },
  "social": {
    "fb": { "sandbox_url": "http://127.0.0.1:18080/fb/" },
    "vk": { "sandbox_url": "http://127.0.0.1:18080/vk/" },
    "ok": { "sandbox_url": "http://127.0.0.1:18080/ok/" }
  }
})json";

enum class Kind { Null, Object, Array, String, Number, Boolean, Other };

// Integers and fractions are both Number, so a merge lets 2.5 replace 18080; whether the number is
// whole is checked only when getInt or getInt64 reads it.
Kind kindOf(const Value& v) {
    if (v.isNull()) return Kind::Null;
    if (v.isMap() || v.isTyped()) return Kind::Object;
    if (v.isList()) return Kind::Array;
    if (v.isString()) return Kind::String;
    if (v.isNumeric()) return Kind::Number;
    if (v.isBool()) return Kind::Boolean;
    return Kind::Other;
}

// The wording completes trace sentences such as "must be a text, not a list".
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

// Splits "a.b.c"; empty parts make the key unusable.
bool splitKey(std::string_view key, std::vector<std::string>& parts) {
    // Cleared first because callers may pass a used vector. On false it can still hold the parts
    // before the fault, so callers must check the result first.
    parts.clear();
    if (key.empty()) return false;
    size_t start = 0;
    while (true) {
        const size_t dot = key.find('.', start);
        const std::string_view part = key.substr(start, dot == std::string_view::npos ? dot : dot - start);
        // Catches ".a", "a..b" and "a.". For "a." the second round starts at the text's end, which
        // substr allows, and gets an empty part.
        if (part.empty()) return false;
        parts.emplace_back(part);
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

// A sensitive member is hidden whole, objects and lists included.
void redact(const Value& v) {
    // Anything without members ends the recursion here. Members are overwritten in place, so the
    // caller must pass a clone.
    Value::Map* members = v.map();
    if (members == nullptr) return;
    for (auto& [key, member] : *members) {
        if (Settings::isSensitiveKey(key)) {
            // Null stays null, so a dump still shows that a sensitive member has no value; an
            // empty text becomes "***" like any other.
            if (!member.isNull()) member = Value("***");
        } else {
            redact(member);
        }
    }
}

// Accepts a fraction type when its value is whole: 5.0 gives 5, while 5.5, infinity and NaN give
// none. The range test must come before the cast, which is undefined for a double outside int64_t.
std::optional<int64_t> asInt64(const Value& v) {
    if (v.isInt()) return v.asInt();
    if (v.isUInt()) return v.asUInt();
    if (v.isNumber()) {
        const double d = v.asNumber();
        // 2^63 is exact in a double; anything at or beyond it does not fit.
        if (std::isfinite(d) && std::floor(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

}  // namespace

Settings::Settings() : data_(developmentDefaults()) {}

// A member-wise copy would share the nodes, and a set on one Settings would then show up in the
// other.
Settings::Settings(const Settings& other) : data_(other.data_.clone()), sources_(other.sources_) {}

Settings& Settings::operator=(const Settings& other) {
    if (this != &other) {
        data_ = other.data_.clone();
        sources_ = other.sources_;
    }
    return *this;
}

// The text is parsed once, on first use, and each caller gets a clone, so changing one Settings
// cannot alter the defaults of the next. The empty map stands in if parsing fails, which keeps
// data_ a map as merging and lookup expect.
Value Settings::developmentDefaults() {
    static const Value defaults = Value::fromJsonText(kDefaults).value_or(Value::makeMap());
    return defaults.clone();
}

std::filesystem::path Settings::configPath(std::string_view configFlag, const char* envValue) {
    if (!configFlag.empty()) return std::filesystem::path(std::string(configFlag));
    // An environment variable that is set but empty counts as unset.
    if (envValue != nullptr && *envValue != '\0') return std::filesystem::path(envValue);
    return {};
}

Settings Settings::load(std::string_view configFlag, const char* envValue) {
    Settings settings;
    const auto path = configPath(configFlag, envValue);
    // The result is ignored on purpose: mergeFile has already traced the reason, and the defaults
    // remain usable.
    if (!path.empty()) settings.mergeFile(path);
    return settings;
}

Settings Settings::load(std::string_view configFlag) { return load(configFlag, std::getenv(ENV_CONFIG)); }

// Turns exceptions from reading, parsing or merging into a trace line and false, so a bad file
// cannot stop the start-up.
bool Settings::mergeFile(const std::filesystem::path& file) {
    try {
        return mergeFileOrThrow(file);
    } catch (const std::exception& e) {
        traceWarning(kSettingsTrace,
                     "settings file " + file.string() + " cannot be used (" + e.what() + "); using the defaults");
        return false;
    }
}

bool Settings::mergeFileOrThrow(const std::filesystem::path& file) {
    const std::string name = file.string();
    const FileReadResult r = readRegularFile(file, kMaxSettingsFileBytes);
    if (!r.ok()) {
        std::string why;
        // A missing file is told by its status; the other failures are told apart by the fault.
        if (r.status == FileReadResult::Status::Missing) {
            why = "does not exist";
        } else if (r.fault == FileReadResult::Fault::NotRegular) {
            why = "is not a regular file";
        } else if (r.fault == FileReadResult::Fault::TooLarge) {
            why = "is too large";
        } else {
            why = "cannot be read (" + r.error + ")";
        }
        traceWarning(kSettingsTrace, "settings file " + name + " " + why + "; using the defaults");
        return false;
    }
    // The view borrows r's bytes, so r must stay alive until mergeText returns.
    const std::string_view text(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
    // mergeText has traced the reason already, so nothing is added here.
    if (!mergeText(text, name)) return false;
    traceInfo(kSettingsTrace, "read settings from " + name);
    return true;
}

bool Settings::mergeText(std::string_view text, std::string_view sourceName) {
    // The reader's messages name the place, never the text: it may hold a secret.
    json::ParseError error;
    // The depth limit applies during parsing, before the recursive clone and merge ever see the
    // value.
    const auto parsed = json::parse(text, error, kMaxDepth);
    if (!parsed) {
        const std::string file = "settings file " + std::string(sourceName);
        switch (error.kind) {
            case json::ParseError::Kind::TooDeep:
                traceWarning(kSettingsTrace,
                             file + " nests deeper than " + std::to_string(kMaxDepth) + " levels; using the defaults");
                break;
            case json::ParseError::Kind::OutOfRange:
                traceWarning(kSettingsTrace, file + " holds a number out of range; using the defaults");
                break;
            default:
                traceWarning(kSettingsTrace, file + " is not valid JSON (at line " + std::to_string(error.line) +
                                                 ", column " + std::to_string(error.column) + "); using the defaults");
        }
        return false;
    }
    // Valid JSON may still be a list or a plain text; merge checks for an object.
    return merge(*parsed, sourceName);
}

bool Settings::merge(const Value& overrides, std::string_view sourceName) {
    if (!overrides.isMap()) {
        traceWarning(kSettingsTrace, "settings file " + std::string(sourceName) + " holds " +
                                         kindName(kindOf(overrides)) + ", not an object; using the defaults");
        return false;
    }
    mergeInto(data_, overrides, "", sourceName);
    // The source is recorded even when mergeInto skipped some of its members over their type.
    if (!sources_.empty()) sources_ += ", ";
    sources_ += sourceName;
    return true;
}

// Changes the tree behind target through shared nodes, one recursion per object level. The dotted
// path is carried along only for trace lines. Given {"devserver": {"http_port": 9000}}, it
// descends into devserver and replaces http_port alone, leaving host and the other ports.
void Settings::mergeInto(const Value& target, const Value& source, const std::string& path,
                         std::string_view sourceName) {
    for (const auto& [name, given] : *source.map()) {
        const std::string key = path.empty() ? name : path + "." + name;
        const Value& existing = target.get(name);
        // A name that is new or null in the target has no type to keep, so it takes any value. A
        // given null clears the existing value; reads then use their fallback, and a later source
        // may set another type.
        if (existing.isNull() || given.isNull()) {
            target.set(name, given.clone());
            continue;
        }
        const Kind have = kindOf(existing);
        const Kind kind = kindOf(given);
        if (have != kind) {
            traceWarning(kSettingsTrace, std::string(sourceName) + ": " + key + " must be " + kindName(have) +
                                             ", not " + kindName(kind) + "; keeping the previous value");
            // Only this member is skipped; its siblings are still merged.
            continue;
        }
        if (kind == Kind::Object) {
            // existing shares its nodes with the tree, so the nested merge needs no write back
            // into target.
            mergeInto(existing, given, key, sourceName);
        } else {
            // Lists are replaced whole, not joined: a file naming one leaderboard leaves just that
            // one.
            target.set(name, given.clone());
        }
    }
}

// Unlike a merge, this does not compare types: the new value replaces whatever is there.
void Settings::set(std::string_view dottedKey, Value value) {
    std::vector<std::string> parts;
    if (!splitKey(dottedKey, parts)) {
        traceWarning(kSettingsTrace, "ignoring a setting with the malformed key \"" + std::string(dottedKey) + "\"");
        return;
    }
    // A second handle on the root's nodes, not a copy of the tree, so the writes below reach
    // data_.
    Value node = data_;
    // Stops before the last part: for "social.vk.app_id" it walks social and vk, and app_id is set
    // after the loop.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        Value next = node.get(parts[i]);
        if (!next.isMap()) {
            next = Value::makeMap();
            // The new map is attached before stepping into it, so later writes through next land
            // in the tree.
            node.set(parts[i], next);
        }
        node = next;
    }
    // Cloned so that the caller's value and the tree stay independent.
    node.set(parts.back(), value.clone());
}

// Gives null for a malformed key, a missing member, a non-object on the way and a stored null, so
// callers treat them alike. The pointer leads into data_ and must not be kept across a change of
// the settings.
const Value* Settings::find(std::string_view dottedKey) const {
    std::vector<std::string> parts;
    if (!splitKey(dottedKey, parts)) return nullptr;
    const Value* node = &data_;
    for (const auto& part : parts) {
        if (!node->isMap() || !node->has(part)) return nullptr;
        node = &node->get(part);
    }
    return node->isNull() ? nullptr : node;
}

bool Settings::has(std::string_view dottedKey) const { return find(dottedKey) != nullptr; }

Value Settings::get(std::string_view dottedKey) const {
    const auto* v = find(dottedKey);
    return v ? v->clone() : Value();
}

namespace {
void wrongType(std::string_view key, const char* wanted, const Value& v) {
    traceWarning(kSettingsTrace, "setting " + std::string(key) + " must be " + wanted + ", not " + kindName(kindOf(v)) +
                                     "; using the default");
}
}  // namespace

// A stored empty text counts as present and is returned as is; the fallback does not replace it.
std::string Settings::getString(std::string_view dottedKey, std::string_view fallback) const {
    const auto* v = find(dottedKey);
    if (!v) return std::string(fallback);
    if (!v->isString()) {
        wrongType(dottedKey, "a text", *v);
        return std::string(fallback);
    }
    return v->asString();
}

int64_t Settings::getInt64(std::string_view dottedKey, int64_t fallback) const {
    const auto* v = find(dottedKey);
    if (!v) return fallback;
    if (const auto n = asInt64(*v)) return *n;
    wrongType(dottedKey, "a whole number", *v);
    return fallback;
}

// Reads through asInt64 instead of getInt64 so that a wrong type and a value too large for int are
// reported differently.
int Settings::getInt(std::string_view dottedKey, int fallback) const {
    const auto* v = find(dottedKey);
    if (!v) return fallback;
    const auto n = asInt64(*v);
    if (!n) {
        wrongType(dottedKey, "a whole number", *v);
        return fallback;
    }
    // 3000000000 passes asInt64 but exceeds a 32-bit int's maximum of 2147483647, so the fallback
    // is returned instead of a truncated number.
    if (*n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) {
        traceWarning(kSettingsTrace, "setting " + std::string(dottedKey) + " is out of range; using the default");
        return fallback;
    }
    return static_cast<int>(*n);
}

double Settings::getDouble(std::string_view dottedKey, double fallback) const {
    const auto* v = find(dottedKey);
    if (!v) return fallback;
    // Integers pass too, so a setting written as 2 reads as 2.0.
    if (!v->isNumeric()) {
        wrongType(dottedKey, "a number", *v);
        return fallback;
    }
    return v->asNumber();
}

bool Settings::getBool(std::string_view dottedKey, bool fallback) const {
    const auto* v = find(dottedKey);
    if (!v) return fallback;
    // Nothing is converted: 1 or "true" is reported and gives the fallback.
    if (!v->isBool()) {
        wrongType(dottedKey, "a truth value", *v);
        return fallback;
    }
    return v->asBool();
}

std::filesystem::path Settings::storageDir() const {
    const std::string configured = getString("storage_dir");
    // A configured directory is used as written, relative or not; the absolute-path test below
    // applies to the environment only.
    if (!configured.empty()) return configured;
    // An empty or relative XDG_DATA_HOME is ignored, so the storage place does not depend on the
    // working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "tolvane";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".local" / "share" / "tolvane";
    return {};
}

std::string Settings::redactedDump() const {
    // redact overwrites members in place; without the clone, a dump would destroy the live
    // secrets.
    const Value copy = data_.clone();
    redact(copy);
    return copy.toJsonText().value_or("{}");
}

bool Settings::isSensitiveKey(std::string_view dottedKey) {
    // The word list is lower case, so the key is lowered first. Words match anywhere in the key:
    // "purchase_key" and "social.ok.app_secret" are both sensitive.
    const std::string k = asciiLower(dottedKey);
    for (const char* word : {"secret", "key", "token", "password"})
        if (k.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace rt
