// libFuzzer target: settings files and the system files the device description reads. The
// input is a settings file's text, optionally followed by a NUL byte and a second file merged
// over it; the same texts are the system files the device description reads. A secret set
// before the merge never shows in the trace output or the redacted dump unless the input itself
// holds it, and the device texts are cleaned (no control characters, capped length).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Trace.h"
#include "runtime/device/DeviceInfo.h"
#include "runtime/device/Settings.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

constexpr std::string_view kMarker = "q7Zs3cr3tM4rk";

std::string gTraced;

void checkClean(const std::string& text) {
    check(text.size() <= rt::DeviceInfo::MAX_TEXT_BYTES);
    for (char c : text) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
}

// Dotted keys of the object's members, a few levels down.
void collectKeys(const rt::Value& node, const std::string& prefix, int depth, std::vector<std::string>& out) {
    if (!node.isMap() || depth > 4 || out.size() > 200) return;
    for (const auto& [name, member] : *node.map()) {
        const std::string key = prefix.empty() ? name : prefix + "." + name;
        out.push_back(key);
        collectKeys(member, key, depth + 1, out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool sink = [] {
        rt::setTraceSink([](rt::TraceLevel, std::string_view channel, std::string_view message) {
            gTraced.append(channel).append(": ").append(message).append("\n");
        });
        return true;
    }();
    (void)sink;
    gTraced.clear();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const bool inputHoldsMarker = input.find(kMarker) != std::string_view::npos;

    rt::Settings settings;
    settings.set("server.vendor_secret", std::string(kMarker));
    settings.set("tls.ca_file", "/etc/ssl/extra.pem");
    const size_t cut = input.find('\0');
    (void)settings.mergeText(input.substr(0, cut), "first.json");
    if (cut != std::string_view::npos) (void)settings.mergeText(input.substr(cut + 1), "second.json");

    std::vector<std::string> keys = {"server.rest_base_url",
                                     "server.payment_base_url",
                                     "server.vendor_secret",
                                     "storage_dir",
                                     "tls.ca_file",
                                     "device.model",
                                     "devserver.http_port",
                                     "platform.app_id",
                                     "a..b",
                                     ".",
                                     ""};
    collectKeys(settings.data(), "", 0, keys);
    for (const auto& key : keys) {
        (void)settings.has(key);
        (void)settings.get(key);
        (void)settings.getString(key, "x");
        (void)settings.getInt(key, 1);
        (void)settings.getInt64(key, 2);
        (void)settings.getDouble(key, 3.0);
        (void)settings.getBool(key, true);
    }
    const std::string dump = settings.redactedDump();
    (void)settings.storageDir();

    // The device description over the settings' overrides, with system files that hold the
    // input (kept in memory: no file is written per input).
    const std::string_view system = cut == std::string_view::npos ? input : input.substr(cut + 1);
    const std::map<std::string, std::string_view, std::less<>> files = {
        {"etc/os-release", input.substr(0, cut)},
        {"etc/machine-id", system.substr(0, 40)},
        {"sys/class/dmi/id/product_name", system},
        {"sys/class/dmi/id/sys_vendor", system.substr(system.size() / 2)},
    };
    rt::DeviceInfo::Sources sources;
    sources.root = "/nonexistent";
    sources.readFile = [&files](const std::filesystem::path& relative) -> std::optional<std::string> {
        const auto it = files.find(relative.generic_string());
        if (it == files.end()) return std::nullopt;
        return std::string(it->second);
    };
    sources.env = [input](const char* name) -> std::optional<std::string> {
        if (std::string_view(name) == "LANGUAGE" || std::string_view(name) == "LANG")
            return std::string(input.substr(0, 64));
        return std::nullopt;
    };
    sources.kernelRelease = [] { return std::string("6.1.0"); };
    sources.interfaces = [] { return std::vector<rt::NetworkInterface>{}; };
    const rt::DeviceInfo device = rt::DeviceInfo::read(settings, sources);
    for (const std::string* text : {&device.maker(), &device.model(), &device.os(), &device.osVersionId()})
        checkClean(*text);
    for (const auto& tag : device.preferredLanguages()) {
        check(!tag.empty());
        for (char c : tag)
            check((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-');
    }

    // The same text as the system's files.
    for (const auto& [key, value] : rt::DeviceInfo::parseOsRelease(input)) check(!key.empty());
    (void)rt::DeviceInfo::languageTag(input);

    if (!inputHoldsMarker) {
        check(dump.find(kMarker) == std::string::npos);
        check(gTraced.find(kMarker) == std::string::npos);
    }
    return 0;
}
