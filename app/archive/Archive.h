#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/archive/Item.h"
#include "runtime/core/Events.h"
#include "runtime/core/Singleton.h"
#include "runtime/store/AtomicFile.h"
#include "runtime/store/EncryptedStore.h"
#include "runtime/store/StorageDir.h"
#include "runtime/value/Value.h"

namespace app {

// The one archive of the application: the store file "slots_data" in the storage directory
// and the in-memory map from key text to item. Raises ArchiveEvent "load", "write", "delete"
// and "save".
//
// The file is written to a temporary file and renamed over the old one, so an interrupted
// save leaves the previous content. A file that exists but cannot be decoded is set aside
// ("slots_data.corrupt-<seconds>"), the entries that could still be read are kept and written
// back at once, and the archive loads, so that later saves persist. A file that cannot be read at all (an I/O
// error) leaves the archive not loaded; the next load tries again. Without a usable storage
// directory the archive lives in memory only.
//
// The first save of an encrypted value commits with the write of its block to the encrypted
// store: a block that the store file does not name yet (the save was cut short between the two
// files) is taken back as a text item at the next load, so a cut-off first save of the login
// record does not lose it.
class Archive : public rt::Singleton<Archive>, public rt::EventDispatcher {
public:
    static constexpr const char* FILE_NAME = "slots_data";

    // Creates the single archive on first use.
    static Archive& archive() { return getInstance(); }
    ~Archive() override;

    // Reads the file (when there is one) into the map, then raises "load" and returns true;
    // false (no event) when the file exists but cannot be read.
    bool load();
    // The value under the key, or the fallback. Plain items give the stored object itself;
    // encrypted items a freshly decoded value (the fallback when their block is missing).
    rt::Value read(std::string_view key, const rt::Value& fallback = {}) const;
    // Nothing happens when the value equals the current one (sameAs) with the same flag.
    void write(const std::string& key, const rt::Value& value, bool encrypted = false, bool saveNow = false);
    void remove(const std::string& key, bool saveNow = false);
    bool contains(std::string_view key) const;
    // Writes the whole map; true when the file holds it. Raises "save" when the file was
    // written, not when it already held exactly these bytes.
    bool save();

    // The storage directory for the archive made next; the client sets it before first use.
    static void setStorageDirectory(std::filesystem::path dir);
    static const std::filesystem::path& storageDirectory();
    static bool exists() { return hasInstance(); }
    // Test support: forgets the single archive (as at application start).
    static void resetForTests() { destroyInstance(); }

    // Byte forms of encrypted values (big-endian numbers); exposed for tests.
    static std::vector<uint8_t> encodeEncrypted(const rt::Value& value);
    static rt::Value decodeEncrypted(std::string_view kindName, const std::vector<uint8_t>& bytes);

private:
    friend class rt::Singleton<Archive>;
    Archive();

    void replaceItems(const rt::Value& stored, bool salvaged);
    // Items for encrypted blocks that the store file does not name yet.
    void adoptOrphanBlocks();
    // Sets *written when the file was written; the same content as the last write, still in
    // the file, is not written again.
    bool writeFile(bool* written = nullptr);

    rt::StorageDir mDir;
    std::optional<std::filesystem::path> mFile;
    std::unique_ptr<rt::EncryptedStore> mEncrypted;
    std::map<std::string, Item, std::less<>> mItems;
    struct LastWrite {
        std::vector<uint8_t> bytes;
        rt::FileStamp stamp;
    };
    std::optional<LastWrite> mLastWrite;
};

}  // namespace app
