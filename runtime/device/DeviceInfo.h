#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/device/NetworkInterface.h"

namespace rt {

class Settings;

// The device description of a Linux desktop: maker, system name and version, model,
// languages, network interfaces and an application-scoped device id. Each text can be
// overridden by the settings' device.* keys (a non-empty text there wins).
//
// The device id is the SHA-256 (hex) of an application salt (platform.app_id) and the
// system's machine id, so two applications on one machine get unrelated ids and the machine id
// itself never leaves the device. Without a usable machine id the id is empty.
class DeviceInfo {
public:
    // Where the facts come from; tests put fake files below a root directory and fake the rest.
    struct Sources {
        std::filesystem::path root = "/";
        // An environment variable, or none when unset.
        std::function<std::optional<std::string>(const char* name)> env;
        // uname's release text.
        std::function<std::string()> kernelRelease;
        std::function<std::vector<NetworkInterface>()> interfaces;
        // The text of a system file below root (a relative path such as "etc/os-release"), or
        // none; unset: the regular file below root, refused when it is anything else.
        std::function<std::optional<std::string>(const std::filesystem::path& relative)> readFile;

        // The running system: "/", the process environment, uname and getifaddrs.
        static Sources system();
    };

    static constexpr const char* OS_NAME = "Linux";
    static constexpr const char* DEFAULT_MODEL = "Linux desktop";
    static constexpr const char* DEFAULT_MAKER = "Desktop Linux";
    static constexpr const char* DEFAULT_LANGUAGE = "en";
    // Texts read from the system are cut to this many bytes.
    static constexpr size_t MAX_TEXT_BYTES = 128;

    DeviceInfo() = default;

    static DeviceInfo read(const Settings& settings);
    static DeviceInfo read(const Settings& settings, const Sources& sources);

    const std::string& maker() const { return maker_; }
    const std::string& os() const { return os_; }
    // The distribution's name and version and the kernel release, e.g.
    // "Debian GNU/Linux 12 (bookworm); kernel 6.1.0-18-amd64".
    const std::string& systemVersion() const { return systemVersion_; }
    // VERSION_ID of os-release ("12"), empty when not given.
    const std::string& osVersionId() const { return osVersionId_; }
    const std::string& kernelRelease() const { return kernelRelease_; }
    const std::string& model() const { return model_; }
    // The first preferred language as a language tag ("ru-RU"), DEFAULT_LANGUAGE when none.
    const std::string& language() const { return language_; }
    // Every preferred language, most preferred first, without repeats.
    const std::vector<std::string>& preferredLanguages() const { return preferredLanguages_; }
    const std::string& deviceId() const { return deviceId_; }
    const std::vector<NetworkInterface>& networkInterfaces() const { return interfaces_; }
    std::vector<NetworkInterface> activeInterfaces() const;

    // "ru_RU.UTF-8" -> "ru-RU", "sr_RS@latin" -> "sr-RS", "pt-BR" -> "pt-BR"; empty for "C",
    // "POSIX" and anything that is not a locale name.
    static std::string languageTag(std::string_view localeName);
    // LANGUAGE (a ":" list), LC_ALL, LC_MESSAGES, LANG, in that order, as language tags.
    static std::vector<std::string> preferredLanguagesFrom(
        const std::function<std::optional<std::string>(const char* name)>& env);
    // KEY=VALUE lines of os-release with their quoting removed; malformed lines are skipped.
    static std::map<std::string, std::string> parseOsRelease(std::string_view text);
    // The application-scoped id: lower-case hex SHA-256 of the salt, a line feed and the
    // machine id.
    static std::string scopedDeviceId(std::string_view appSalt, std::string_view machineId);
    // The interfaces of the running system (getifaddrs); empty when it fails.
    static std::vector<NetworkInterface> systemInterfaces();

private:
    std::string maker_;
    std::string os_;
    std::string systemVersion_;
    std::string osVersionId_;
    std::string kernelRelease_;
    std::string model_;
    std::string language_;
    std::vector<std::string> preferredLanguages_;
    std::string deviceId_;
    std::vector<NetworkInterface> interfaces_;
};

}  // namespace rt
