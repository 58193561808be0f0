/*
 * Gathers a description of the device: system name and version, model, maker, languages, network
 * interfaces and a device id. What the machine reports comes in through Sources, so each input can
 * be replaced, and the system variant binds the real ones. Reading first takes the reported values
 * and puts defaults in place of blank names, then lets non-empty settings override them. The main
 * language is picked last, because an override can change the head of the language list.
 */
#include "runtime/device/DeviceInfo.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "runtime/core/Ascii.h"
#include "runtime/core/RegularFile.h"
#include "runtime/core/Trace.h"
#include "runtime/crypto/Digest.h"
#include "runtime/device/Settings.h"

namespace rt {

namespace {

constexpr std::string_view kDeviceTrace = "device";
// os-release and the DMI files are tiny; a larger file is not what we expect.
constexpr size_t kMaxIdFileBytes = 64 * 1024;

// A readFile function, when set, replaces the file system and gets the path relative to the root.
// A file that is missing, unreadable or too large gives nothing, so callers treat all three as
// absent.
std::optional<std::string> readSmallFile(const DeviceInfo::Sources& src, const std::filesystem::path& relative) {
    if (src.readFile) {
        auto text = src.readFile(relative);
        if (text && text->size() > kMaxIdFileBytes) return std::nullopt;  // as a real file would be
        return text;
    }
    // Only a regular file: a FIFO in its place would block the start.
    const FileReadResult r = readRegularFile(src.root / relative, kMaxIdFileBytes);
    if (!r.ok()) return std::nullopt;
    return std::string(r.bytes.begin(), r.bytes.end());
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string trim(std::string_view s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

// Length of the valid UTF-8 sequence at s[i], or 0.
size_t utf8Length(std::string_view s, size_t i) {
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative numbers.
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    if (c < 0x80) return 1;
    // The leads 0xC0 and 0xC1 could only start overlong forms of ASCII, so two-byte sequences
    // begin at 0xC2.
    if ((c & 0xE0) == 0xC0 && c >= 0xC2) n = 2;
    else if ((c & 0xF0) == 0xE0) n = 3;
    else if ((c & 0xF8) == 0xF0 && c <= 0xF4) n = 4;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    // At least two bytes are present here, and the second one settles the remaining cases: E0 80
    // 80 is overlong, ED A0 80 is a surrogate and F4 90 80 80 lies above U+10FFFF.
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    if (n == 3 && ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0))) return 0;  // overlong, surrogates
    if (n == 4 && ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))) return 0;
    return n;
}

// A text from the system made safe to show and to send: control characters become blanks,
// broken UTF-8 becomes "?", the ends are trimmed and the length is capped on a character edge.
std::string cleanText(std::string_view raw) {
    std::string out;
    for (size_t i = 0; i < raw.size();) {
        const size_t n = utf8Length(raw, i);
        // What stands in for a broken byte or a control character counts against the cap too.
        if (out.size() + (n == 0 ? 1 : n) > DeviceInfo::MAX_TEXT_BYTES) break;
        if (n == 0) {
            out += '?';
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(raw[i]);
        if (n == 1 && (c < 0x20 || c == 0x7F)) {
            out += ' ';
        } else {
            out.append(raw.substr(i, n));
        }
        i += n;
    }
    // Trimming comes last so that control characters at the ends, by now blanks, go as well.
    // Leading blanks have already used up part of the cap by then.
    return trim(out);
}

// Firmware that nobody filled in reports these instead of a name.
bool isPlaceholderDmi(const std::string& text) {
    // The entries must be in lower case, since the text is lowered before the comparison. Only a
    // whole match counts: "Default string" is dropped, "Default string 2" is kept.
    static const std::array<const char*, 9> kPlaceholders{"to be filled by o.e.m.",
                                                          "system product name",
                                                          "system manufacturer",
                                                          "default string",
                                                          "not specified",
                                                          "not applicable",
                                                          "none",
                                                          "o.e.m.",
                                                          "unknown"};
    const std::string l = asciiLower(text);
    return std::find(kPlaceholders.begin(), kPlaceholders.end(), l) != kPlaceholders.end();
}

// A missing file, a blank one and a placeholder all give an empty string, which the caller
// replaces with its default.
std::string readDmi(const DeviceInfo::Sources& src, const char* file) {
    const auto text = readSmallFile(src, std::filesystem::path("sys") / "class" / "dmi" / "id" / file);
    if (!text) return {};
    std::string clean = cleanText(*text);
    return isPlaceholderDmi(clean) ? std::string() : clean;
}

// Cleaning also trims, so a setting that holds only blanks counts as not set.
std::string overrideOf(const Settings& settings, const char* key) { return cleanText(settings.getString(key)); }

// The empty check is needed because all_of is true for an empty range. The lambda takes unsigned
// char because isalpha is undefined for negative values other than EOF.
bool isAlpha(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
}
bool isDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The first file with 32 hex digits wins. A missing file is passed over silently, while a
// malformed one is logged and the next is still tried. Lowering the case makes ids that differ
// only in case give the same device id.
std::string machineIdOf(const DeviceInfo::Sources& src) {
    for (const auto& rel :
         {std::filesystem::path("etc") / "machine-id", std::filesystem::path("var") / "lib" / "dbus" / "machine-id"}) {
        const auto text = readSmallFile(src, rel);
        if (!text) continue;
        const std::string id = asciiLower(trim(*text));
        const bool hex32 =
            id.size() == 32 && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
        if (hex32) return id;
        traceWarning(kDeviceTrace, (src.root / rel).string() + " does not hold a machine id");
    }
    return {};
}

}  // namespace

DeviceInfo::Sources DeviceInfo::Sources::system() {
    Sources s;
    s.root = "/";
    // A variable that is set but empty gives an empty string, not nothing. The value is copied
    // because later changes to the environment may invalidate the pointer.
    s.env = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        if (!v) return std::nullopt;
        return std::string(v);
    };
    s.kernelRelease = [] {
        struct utsname u {};
        if (uname(&u) != 0) return std::string();
        return std::string(u.release);
    };
    s.interfaces = &DeviceInfo::systemInterfaces;
    return s;
}

DeviceInfo DeviceInfo::read(const Settings& settings) { return read(settings, Sources::system()); }

DeviceInfo DeviceInfo::read(const Settings& settings, const Sources& src) {
    DeviceInfo d;

    // System name and version.
    std::map<std::string, std::string> release;
    // The first readable file is used alone. The second does not fill in keys that the first one
    // lacks.
    for (const auto& rel :
         {std::filesystem::path("etc") / "os-release", std::filesystem::path("usr") / "lib" / "os-release"}) {
        if (const auto text = readSmallFile(src, rel)) {
            release = parseOsRelease(*text);
            break;
        }
    }
    // A missing key reads as an empty string here, because operator[] inserts one.
    std::string osPart = cleanText(release["PRETTY_NAME"]);
    d.osVersionId_ = cleanText(release["VERSION_ID"]);
    // Only the NAME fallback gets the version appended: NAME=Foo with VERSION_ID=12 gives "Foo
    // 12", while PRETTY_NAME is used as it stands.
    if (osPart.empty()) {
        osPart = cleanText(release["NAME"]);
        if (!osPart.empty() && !d.osVersionId_.empty()) osPart += " " + d.osVersionId_;
    }
    if (osPart.empty()) osPart = OS_NAME;
    d.kernelRelease_ = src.kernelRelease ? cleanText(src.kernelRelease()) : std::string();
    // Gives, for example, "Foo 12; kernel 6.1", or just "Foo 12" when the kernel release is blank.
    d.systemVersion_ = d.kernelRelease_.empty() ? osPart : osPart + "; kernel " + d.kernelRelease_;

    d.os_ = OS_NAME;
    d.model_ = readDmi(src, "product_name");
    if (d.model_.empty()) d.model_ = DEFAULT_MODEL;
    d.maker_ = readDmi(src, "sys_vendor");
    if (d.maker_.empty()) d.maker_ = DEFAULT_MAKER;

    // Calling an empty std::function throws, so a source that is not set is skipped.
    if (src.env) d.preferredLanguages_ = preferredLanguagesFrom(src.env);

    // The app id goes into the hash, so changing this setting changes the device id on the same
    // machine.
    const std::string salt = settings.getString("platform.app_id");
    const std::string machineId = machineIdOf(src);
    if (!machineId.empty()) d.deviceId_ = scopedDeviceId(salt, machineId);

    if (src.interfaces) d.interfaces_ = src.interfaces();

    // The settings win over what the device says.
    if (auto v = overrideOf(settings, "device.maker"); !v.empty()) d.maker_ = v;
    if (auto v = overrideOf(settings, "device.os"); !v.empty()) d.os_ = v;
    if (auto v = overrideOf(settings, "device.system_version"); !v.empty()) d.systemVersion_ = v;
    if (auto v = overrideOf(settings, "device.model"); !v.empty()) d.model_ = v;
    // An id from the settings is used directly, without the hashing that a machine id goes
    // through.
    if (auto v = overrideOf(settings, "device.device_id"); !v.empty()) d.deviceId_ = v;
    if (auto v = overrideOf(settings, "device.language"); !v.empty()) {
        const std::string tag = languageTag(v);
        if (tag.empty()) {
            traceWarning(kDeviceTrace, "device.language \"" + v + "\" is not a language; it is ignored");
        } else {
            // The chosen language moves to the front and is not listed twice: {en-US, ru-RU} with
            // "ru_RU" becomes {ru-RU, en-US}. The others stay as further choices.
            auto& langs = d.preferredLanguages_;
            langs.erase(std::remove(langs.begin(), langs.end(), tag), langs.end());
            langs.insert(langs.begin(), tag);
        }
    }
    d.language_ = d.preferredLanguages_.empty() ? std::string(DEFAULT_LANGUAGE) : d.preferredLanguages_.front();

    // Checked after the overrides, so an id from the settings keeps this warning quiet.
    if (d.deviceId_.empty())
        traceWarning(kDeviceTrace, "no machine id found below " + src.root.string() +
                                       " and no device.device_id set: the device id is empty");
    return d;
}

std::vector<NetworkInterface> DeviceInfo::activeInterfaces() const {
    std::vector<NetworkInterface> out;
    std::copy_if(interfaces_.begin(), interfaces_.end(), std::back_inserter(out),
                 [](const NetworkInterface& i) { return i.active(); });
    return out;
}

// Builds a tag from a language, an optional script and an optional region, and returns an empty
// string when the name does not fit as a whole. "zh_Hant_TW.UTF-8" gives "zh-Hant-TW" and "es_419"
// gives "es-419".
std::string DeviceInfo::languageTag(std::string_view localeName) {
    std::string_view s = localeName;
    // Drop the codeset and the modifier: "ru_RU.UTF-8@euro" -> "ru_RU".
    if (const auto cut = s.find_first_of(".@"); cut != std::string_view::npos) s = s.substr(0, cut);
    // Comes after the cut, so "C.UTF-8" is recognised as "C" too.
    if (s.empty() || s == "C" || s == "POSIX") return {};

    std::vector<std::string_view> parts;
    size_t start = 0;
    // The <= lets a trailing separator produce an empty last part: "en_" splits into "en" and "",
    // and the empty region is then refused. It also makes sure that parts[0] exists.
    while (start <= s.size()) {
        const size_t sep = s.find_first_of("_-", start);
        parts.push_back(s.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start));
        if (sep == std::string_view::npos) break;
        start = sep + 1;
    }
    if (parts.size() > 3) return {};
    const auto lang = parts[0];
    if (!isAlpha(lang) || lang.size() < 2 || lang.size() > 3) return {};
    std::string tag = asciiLower(lang);
    size_t i = 1;
    // i moves on only past a part that was recognised, so without a script the same part is tried
    // as the region.
    if (i < parts.size() && parts[i].size() == 4 && isAlpha(parts[i])) {  // script: "Hant"
        std::string script = asciiLower(parts[i]);
        script[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(script[0])));
        tag += "-" + script;
        ++i;
    }
    if (i < parts.size()) {  // region: "RU" or "419"
        const auto region = parts[i];
        if (region.size() == 2 && isAlpha(region)) {
            std::string r(region);
            std::transform(r.begin(), r.end(), r.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            tag += "-" + r;
        } else if (region.size() == 3 && isDigits(region)) {
            tag += "-" + std::string(region);
        } else {
            return {};
        }
        ++i;
    }
    // A part left over means an unknown form: "en_US_x" stops at i = 2 of 3 and gives nothing.
    return i == parts.size() ? tag : std::string();
}

// Collects languages from all four variables instead of stopping at the first one set, with the
// LANGUAGE list ahead of the rest. Only equal tags are merged: LANGUAGE="ru:en" with
// LANG="en_US.UTF-8" gives ru, en, en-US. The env function must be callable.
std::vector<std::string> DeviceInfo::preferredLanguagesFrom(
    const std::function<std::optional<std::string>(const char* name)>& env) {
    std::vector<std::string> out;
    auto add = [&out](std::string_view name) {
        const std::string tag = languageTag(name);
        if (!tag.empty() && std::find(out.begin(), out.end(), tag) == out.end()) out.push_back(tag);
    };
    if (const auto list = env("LANGUAGE")) {
        size_t start = 0;
        while (start <= list->size()) {
            const size_t colon = list->find(':', start);
            // Empty items, as in "ru::en", turn into empty tags, which add drops.
            add(std::string_view(*list).substr(start, colon == std::string::npos ? std::string::npos : colon - start));
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const auto v = env(name)) add(*v);
    return out;
}

// Reads KEY=value lines without any shell expansion. Lines that do not fit are skipped one by one,
// and a repeated key keeps its last accepted value.
std::map<std::string, std::string> DeviceInfo::parseOsRelease(std::string_view text) {
    std::map<std::string, std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = trim(text.substr(pos, end - pos));
        // Moves on before any of the continue statements below, so a skipped line cannot be read
        // again. On the last line this may step one past the end, which ends the loop.
        pos = end + 1;
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        const std::string key = line.substr(0, eq);
        const bool keyOk = std::all_of(key.begin(), key.end(), [](unsigned char c) {
            return std::isupper(c) != 0 || std::isdigit(c) != 0 || c == '_';
        });
        if (!keyOk) continue;
        const std::string raw = line.substr(eq + 1);
        std::string value;
        if (!raw.empty() && (raw[0] == '"' || raw[0] == '\'')) {
            const char quote = raw[0];
            bool closed = false;
            for (size_t i = 1; i < raw.size(); ++i) {
                const char c = raw[i];
                if (c == quote) {
                    // The closing quote has to be the last character of the line, so a comment
                    // after a quoted value makes the line invalid.
                    closed = i + 1 == raw.size();
                    break;
                }
                // Inside double quotes a backslash escapes only these four characters: "a\$b"
                // gives a$b, while "a\nb" keeps its backslash. Single quotes take everything
                // literally.
                if (quote == '"' && c == '\\' && i + 1 < raw.size()) {
                    const char n = raw[i + 1];
                    if (n == '"' || n == '\\' || n == '$' || n == '`') {
                        value += n;
                        ++i;
                        continue;
                    }
                }
                value += c;
            }
            if (!closed) continue;  // unterminated or trailing text: not a value we trust
        } else {
            value = raw;
        }
        out[key] = value;
    }
    return out;
}

// The line break keeps the two parts apart: without it, "ab" with "c" and "a" with "bc" would hash
// the same input. The result is 64 hex digits, or empty when the digest fails.
std::string DeviceInfo::scopedDeviceId(std::string_view appSalt, std::string_view machineId) {
    std::string input;
    input.reserve(appSalt.size() + 1 + machineId.size());
    input.append(appSalt);
    input += '\n';
    input.append(machineId);
    return Digest::sha256Hex(std::string_view(input));
}

std::vector<NetworkInterface> DeviceInfo::systemInterfaces() {
    std::vector<NetworkInterface> out;
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        traceWarning(kDeviceTrace, "cannot list the network interfaces");
        return out;
    }
    // The system lists an interface once per address, so entries are merged by name: one with an
    // IPv4 and an IPv6 address becomes a single item with two addresses.
    for (auto* a = list; a != nullptr; a = a->ifa_next) {
        if (a->ifa_name == nullptr) continue;
        const std::string name = a->ifa_name;
        auto it = std::find_if(out.begin(), out.end(), [&](const NetworkInterface& i) { return i.name == name; });
        if (it == out.end()) {
            out.push_back(NetworkInterface{name, false, false, false, {}});
            // The push_back may have moved the elements, so the iterator is taken afresh.
            it = out.end() - 1;
        }
        it->up = it->up || (a->ifa_flags & IFF_UP) != 0;
        it->running = it->running || (a->ifa_flags & IFF_RUNNING) != 0;
        it->loopback = it->loopback || (a->ifa_flags & IFF_LOOPBACK) != 0;
        // An entry may come without an address. The flags are merged before this point, so such an
        // interface is still listed.
        if (a->ifa_addr == nullptr) continue;
        // The IPv6 length includes the terminating zero and is enough for IPv4 text as well. For
        // other address families raw stays null and no address is added.
        std::array<char, INET6_ADDRSTRLEN> buf{};
        const void* raw = nullptr;
        const int family = a->ifa_addr->sa_family;
        if (family == AF_INET) {
            raw = &static_cast<const struct sockaddr_in*>(static_cast<const void*>(a->ifa_addr))->sin_addr;
        } else if (family == AF_INET6) {
            raw = &static_cast<const struct sockaddr_in6*>(static_cast<const void*>(a->ifa_addr))->sin6_addr;
        }
        if (raw && inet_ntop(family, raw, buf.data(), static_cast<socklen_t>(buf.size())) != nullptr)
            it->addresses.emplace_back(buf.data());
    }
    // Names and addresses have been copied into out by now, so nothing returned points into the
    // freed list.
    freeifaddrs(list);
    return out;
}

}  // namespace rt
