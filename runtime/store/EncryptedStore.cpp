/*
 * Holds the blocks in memory in sealed form and decrypts one only when getItem() asks for it. The
 * constructor gets the key first and then the data file; when no key can be loaded or saved,
 * persistent_ stays false and persist() writes nothing. setItem() and removeItem() change sealed_
 * and then rewrite the whole file through persist(). The name goes into both sealing and opening,
 * so a block opens only under the name it was sealed with.
 */
#include "runtime/store/EncryptedStore.h"

#include <sys/stat.h>

#include "runtime/core/Trace.h"
#include "runtime/crypto/AesGcm.h"
#include "runtime/crypto/SecureRandom.h"
#include "runtime/store/AtomicFile.h"
#include "runtime/value/BinaryCodec.h"

namespace rt {
namespace {

// A view of the name's own characters, so it holds only as long as the name does.
std::span<const uint8_t> nameBytes(std::string_view name) {
    return {reinterpret_cast<const uint8_t*>(name.data()), name.size()};
}

}  // namespace

EncryptedStore::EncryptedStore(const StorageDir& dir) {
    if (loadKey(dir)) {
        // The path has a value here: loadKey() succeeds only with a usable directory, and the
        // constant is a plain file name.
        dataPath_ = dir.file(kDataFile)->string();
        // Set before loadBlocks(), which may call persist() to write back what it salvaged.
        persistent_ = true;
        loadBlocks();
        return;
    }
    // A key for this run only: blocks sealed with it are never written.
    auto fresh = SecureRandom::bytes(AesGcm::kKeySize);
    if (fresh) key_ = std::move(*fresh);
    traceWarning("store", "the encrypted store keeps its blocks in memory only");
}

bool EncryptedStore::loadKey(const StorageDir& dir) {
    auto keyPath = dir.file(kKeyFile);
    if (!keyPath) return false;
    // A limit above the key size lets a file that is somewhat too long be read and reported as the
    // wrong size.
    auto r = AtomicFile::read(*keyPath, 4096);
    if (r.ok() && r.bytes.size() == AesGcm::kKeySize) {
        struct stat st {};
        // 077 covers the group and other bits: 0644 gives 044 and is tightened, 0600 gives 0.
        if (::stat(keyPath->c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
            traceWarning("store", "the encrypted store's key file was readable by others; made private");
            ::chmod(keyPath->c_str(), 0600);
        }
        key_ = std::move(r.bytes);
        return true;
    }
    if (r.status != AtomicFile::ReadResult::Status::Missing) {
        // A key that cannot be read cannot decrypt anything; keep the file for inspection.
        auto aside = AtomicFile::setAside(*keyPath);
        traceWarning("store", "the encrypted store's key file is unusable (" +
                                  (r.ok() ? std::string("wrong size") : r.error) + "); " +
                                  (aside ? "set aside as " + aside->filename().string() : "cannot set it aside") +
                                  "; blocks sealed with it read as missing");
        // Without this return the write below would replace the old key file that could not be
        // moved.
        if (!aside) return false;
    }
    auto fresh = SecureRandom::bytes(AesGcm::kKeySize);
    if (!fresh) {
        traceError("store", "no random source for the encrypted store's key");
        return false;
    }
    std::string error;
    // The key is adopted only once it is on disk, so no block is stored that the next run has no
    // key for.
    if (!AtomicFile::write(*keyPath, *fresh, &error, 0600)) {
        traceWarning("store", "cannot write the encrypted store's key: " + error);
        return false;
    }
    key_ = std::move(*fresh);
    return true;
}

// Nothing is decrypted here, so blocks sealed under an earlier key load normally and fail only in
// getItem().
void EncryptedStore::loadBlocks() {
    auto r = AtomicFile::read(*dataPath_);
    if (r.status == AtomicFile::ReadResult::Status::Missing) return;
    bool complete = false;
    std::optional<Value> map;
    if (r.ok()) map = BinaryCodec::salvageMap(r.bytes, &complete);
    if (map) {
        for (const auto& [name, block] : *map->map()) {
            if (block.isBytes()) {
                sealed_.emplace(name, *block.bytes());
            } else {
                traceWarning("store", "the encrypted store holds a damaged block under \"" + name + "\"");
            }
        }
    }
    // This also covers a file that could not be read at all, as complete then keeps its initial
    // false.
    if (!complete) {
        auto aside = AtomicFile::setAside(*dataPath_);
        traceWarning("store", "the encrypted store's file is damaged" + (r.ok() ? std::string() : ": " + r.error) +
                                  "; kept " + std::to_string(sealed_.size()) + " blocks; " +
                                  (aside ? "set aside as " + aside->filename().string() : "cannot set it aside"));
        // The blocks that could be read are written back at once: with the damaged file set
        // aside they would otherwise be gone at the next start unless something else is stored.
        if (aside) persist();
    }
}

bool EncryptedStore::persist() {
    if (!persistent_) return false;
    Value map = Value::makeMap();
    for (const auto& [name, block] : sealed_) map.set(name, Value::makeBytes(block));
    auto bytes = BinaryCodec::encode(map);
    std::string error;
    if (!bytes || !AtomicFile::write(*dataPath_, *bytes, &error, 0600)) {
        traceWarning("store", "cannot write the encrypted store: " + error);
        return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> EncryptedStore::getItem(std::string_view name) const {
    auto it = sealed_.find(name);
    if (it == sealed_.end()) return std::nullopt;
    auto plain = AesGcm::open(key_, it->second, nameBytes(name));
    if (!plain) {
        traceWarning("store",
                     "the encrypted block \"" + std::string(name) + "\" does not decrypt; it reads as missing");
    }
    return plain;
}

bool EncryptedStore::setItem(const std::string& name, std::span<const uint8_t> bytes) {
    auto sealed = AesGcm::seal(key_, bytes, nameBytes(name));
    if (!sealed) {
        traceError("store", "cannot seal the encrypted block \"" + name + "\"");
        return false;
    }
    // Replaced only after sealing succeeded, so a failure leaves the earlier block under that name
    // in place.
    sealed_[name] = std::move(*sealed);
    persist();
    return true;
}

bool EncryptedStore::removeItem(std::string_view name) {
    auto it = sealed_.find(name);
    if (it == sealed_.end()) return false;
    sealed_.erase(it);
    persist();
    return true;
}

// Tells whether a block is held, not whether it decrypts: a name can be found here while getItem()
// returns nothing.
bool EncryptedStore::contains(std::string_view name) const { return sealed_.find(name) != sealed_.end(); }

std::vector<std::string> EncryptedStore::names() const {
    std::vector<std::string> out;
    out.reserve(sealed_.size());
    for (const auto& [name, block] : sealed_) out.push_back(name);
    return out;
}

}  // namespace rt
