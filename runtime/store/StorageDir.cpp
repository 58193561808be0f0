/*
 * Decides once, at construction, whether the directory can hold files, and hands out paths inside
 * it. usable_ becomes true only at the end of the checks; an early return leaves it false, and
 * file() then gives no path, which keeps the stores in memory. Leftover temporaries are cleared in
 * the constructor, before a store can ask for a path and write its own.
 */
#include "runtime/store/StorageDir.h"

#include <sys/stat.h>

#include <system_error>

#include "runtime/core/Trace.h"
#include "runtime/store/AtomicFile.h"

namespace rt {

StorageDir::StorageDir(std::filesystem::path path) : path_(std::move(path)) {
    if (path_.empty()) {
        traceWarning("store", "no storage directory is set; stored data lives in memory only");
        return;
    }
    std::error_code ec;
    auto status = std::filesystem::status(path_, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        // Parents are made as usual; the directory itself is private to the application.
        std::filesystem::create_directories(path_, ec);
        if (ec) {
            traceWarning("store", "cannot create the storage directory " + path_.string() + ": " + ec.message() +
                                      "; stored data lives in memory only");
            return;
        }
        // create_directories is subject to the umask, so the mode is set afterwards. A failure is
        // traced and the directory is still used.
        if (::chmod(path_.c_str(), 0700) != 0) {
            traceWarning("store", "cannot make the storage directory private: " + path_.string());
        }
        // Looked up again, because the earlier status still says not_found and would fail the next
        // test.
        status = std::filesystem::status(path_, ec);
    }
    if (ec || status.type() != std::filesystem::file_type::directory) {
        traceWarning("store", "the storage directory " + path_.string() +
                                  " is not a usable directory; stored data lives in memory only");
        return;
    }
    usable_ = true;
    removeStaleTemporaries();
}

void StorageDir::removeStaleTemporaries() const {
    // Writes are synchronous on the one thread, so no temporary of ours is in flight now: any
    // left is from a run that ended during a save.
    std::error_code ec;
    size_t removed = 0;
    for (std::filesystem::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeEc;
        // Both tests must hold, so a directory with such a name stays. typeEc is separate from ec
        // so that trouble with one entry does not end the scan.
        if (!AtomicFile::isTemporaryName(name) || !it->is_regular_file(typeEc)) continue;
        if (std::filesystem::remove(it->path(), typeEc)) ++removed;
    }
    if (removed > 0) {
        traceInfo("store", "removed " + std::to_string(removed) + " temporary files left by an interrupted save");
    }
}

bool StorageDir::isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    for (char c : name) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is -61 and would count as a control
        // character; as unsigned it is 195.
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

std::optional<std::filesystem::path> StorageDir::file(std::string_view name) const {
    if (!usable_ || !isPlainFileName(name)) return std::nullopt;
    // A plain name has no "/", so it cannot be an absolute path, which would replace path_ in this
    // join.
    return path_ / std::filesystem::path(std::string(name));
}

}  // namespace rt
