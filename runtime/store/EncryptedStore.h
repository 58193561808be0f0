#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/store/StorageDir.h"

namespace rt {

// The platform's encrypted local store: byte blocks by name for one application.
//
// Each block is sealed with AES-256-GCM under a random per-installation 32-byte key, kept in
// the file "encrypted_store.key" (mode 0600) of the storage directory; the block's name is
// authenticated with it, so blocks cannot be swapped between names. All blocks live in the
// file "encrypted_store.dat", rewritten atomically on every change.
//
// A block that does not decrypt reads as missing with a trace line; the other blocks stay.
// Without a usable storage directory, or when the key cannot be kept on disk, the store works
// in memory only (nothing is written that a later run could not decrypt).
class EncryptedStore {
public:
    static constexpr const char* kKeyFile = "encrypted_store.key";
    static constexpr const char* kDataFile = "encrypted_store.dat";

    explicit EncryptedStore(const StorageDir& dir);

    std::optional<std::vector<uint8_t>> getItem(std::string_view name) const;
    // False only when the block could not be sealed. A block that cannot be written to disk
    // (traced) stays readable for this run.
    bool setItem(const std::string& name, std::span<const uint8_t> bytes);
    bool removeItem(std::string_view name);
    bool contains(std::string_view name) const;
    // The names of the blocks held, in order.
    std::vector<std::string> names() const;
    bool persistent() const { return persistent_; }

private:
    bool loadKey(const StorageDir& dir);
    void loadBlocks();
    bool persist();

    std::optional<std::string> dataPath_;
    std::vector<uint8_t> key_;
    bool persistent_ = false;
    std::map<std::string, std::vector<uint8_t>, std::less<>> sealed_;
};

}  // namespace rt
