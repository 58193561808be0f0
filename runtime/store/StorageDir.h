#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace rt {

// The application's private storage directory (from the client's settings or --storage).
// Made with mode 0700 when missing. When it cannot be made or used, a trace line says so and
// usable() is false: stores then keep their content in memory only. Temporary files of
// AtomicFile left in it by a run that ended during a save are removed when it is opened.
class StorageDir {
public:
    // An empty path means no storage directory at all.
    explicit StorageDir(std::filesystem::path path);

    bool usable() const { return usable_; }
    const std::filesystem::path& path() const { return path_; }

    // The path of a file directly inside the directory; nullopt when the directory is not
    // usable or the name is not a plain file name.
    std::optional<std::filesystem::path> file(std::string_view name) const;

    // A plain file name: not empty, not "." or "..", at most 255 bytes, no "/" and no NUL or
    // other control character.
    static bool isPlainFileName(std::string_view name);

private:
    void removeStaleTemporaries() const;

    std::filesystem::path path_;
    bool usable_ = false;
};

}  // namespace rt
