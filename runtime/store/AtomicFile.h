#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/RegularFile.h"

namespace rt {

// Which file a path names, and its size and change time: equal stamps mean the file was not
// replaced or rewritten in between (a rename gives a new inode).
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// Whole-file reads and crash-safe whole-file writes: the new content goes to a temporary file
// beside the target, is flushed to the disk and renamed over the target, so a reader sees the
// old content or the new, never a mix or a cut-off file.
class AtomicFile {
public:
    using ReadResult = FileReadResult;

    static constexpr size_t kDefaultMaxSize = 64u << 20;

    static bool write(const std::filesystem::path& target, std::span<const uint8_t> bytes, std::string* error = nullptr,
                      mode_t mode = 0600);
    // Missing only when there is no file; anything else that is not a readable regular file
    // no larger than maxSize fails, without blocking on a FIFO or a device.
    static ReadResult read(const std::filesystem::path& target, size_t maxSize = kDefaultMaxSize);

    // Whether a file name is one of write()'s temporaries: ".<target>.tmp-" and six characters.
    // The stamp of the regular file at the path itself (a link is not followed); none for a
    // missing path or anything else.
    static std::optional<FileStamp> stamp(const std::filesystem::path& target);

    static bool isTemporaryName(std::string_view name);

    // Renames a damaged file out of the way to "<name>.corrupt-<seconds since 1970>" (with
    // "-2", "-3"... when that exists) and returns the new path, or nullopt when it cannot.
    static std::optional<std::filesystem::path> setAside(const std::filesystem::path& target);
};

}  // namespace rt
