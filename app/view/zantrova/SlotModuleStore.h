#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/view/zantrova/SlotModule.h"

namespace app {

// The downloaded machines kept on the device: one module file per machine in the storage
// directory, and the version store "key_local_version_games" (a module's version is the address
// it was fetched from). A file is checked before it is stored and again on every read.
class SlotModuleStore {
public:
    static const std::array<const char*, 16> FILES_NAME;

    SlotModuleStore(std::filesystem::path dir, rt::Ed25519::Key publicKey, SlotModule::Known known = {});

    // Empty outside ids 0 to 15.
    std::filesystem::path filePath(int id) const;
    bool isExistSlotFile(int id) const;
    // Stored and fetched from url.
    bool isCurrent(int id, const std::string& url) const;

    // Checks the download, writes it to a private temporary file (0600) and renames it over the
    // module file; the version is stored only after the rename. Empty on success, else why not
    // (nothing stored then, an earlier file left as it was).
    std::string store(int id, std::string_view bytes, const std::string& url);

    // The stored module, checked. A stored file that fails is deleted with its version entry,
    // so that the next request downloads it again.
    SlotModule::Result load(int id);

    // The first entry's version for id, or empty.
    static std::string slotVersion(int id);
    // Replaces the first entry for id in its place, or appends one.
    static void setSlotVersion(int id, const std::string& version);
    static void removeSlotVersion(int id);

private:
    std::filesystem::path m_dir;
    rt::Ed25519::Key m_publicKey;
    SlotModule::Known m_known;
};

}  // namespace app
