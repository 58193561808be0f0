// libFuzzer target: the local store's files, damaged in any way, loaded through the lobby's
// door (LocalDataManager, the archive "slots_data", the encrypted store and the shared store)
// in a storage directory under /dev/shm. Whatever loads must read the same after a restart,
// with and without new saves in between, and new saves must survive the restart.
//
// Input: a flag byte (bit 0: the encryption key file, a fixed key, is present; bits 1-3:
// "slots_data", "encrypted_store.dat" and "shared_objects" are present), then the archive's
// bytes and the encrypted store's bytes, each after a 16-bit little-endian length, then the
// shared store's bytes to the end.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/LocalDataManager.h"
#include "app/Stats.h"
#include "app/archive/Archive.h"
#include "app/domain/UserAuth.h"
#include "runtime/core/Trace.h"
#include "runtime/store/EncryptedStore.h"
#include "runtime/store/SharedStore.h"
#include "runtime/value/BinaryCodec.h"

namespace {

namespace fs = std::filesystem;
using app::LocalDataManager;

void check(bool ok) {
    if (!ok) std::abort();
}

struct Reader {
    std::span<const uint8_t> rest;
    std::span<const uint8_t> take(size_t n) {
        n = std::min(n, rest.size());
        auto out = rest.first(n);
        rest = rest.subspan(n);
        return out;
    }
    size_t length() {
        auto b = take(2);
        return b.size() == 2 ? static_cast<size_t>(b[0] | (b[1] << 8)) : 0;
    }
};

fs::path storageDirOfThisProcess() {
    return fs::path("/dev/shm") / ("tolvane-fuzz-store-" + std::to_string(::getpid()));
}

const fs::path& storageDir() {
    static const fs::path dir = [] {
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(storageDirOfThisProcess(), ec);
        });
        return storageDirOfThisProcess();
    }();
    return dir;
}

void writeFile(const fs::path& p, std::span<const uint8_t> bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// As at application start on the directory.
void restart() {
    LocalDataManager::resetForTests();
    app::Stats::resetForTests();
    check(LocalDataManager::setStorageDirectory(storageDir()));
}

// The keys that the files name: the archive's entries and the shared store's stores.
std::vector<std::string> keysOf(std::span<const uint8_t> bytes) {
    std::vector<std::string> keys;
    if (auto map = rt::BinaryCodec::salvageMap(bytes)) {
        for (const auto& [key, value] : *map->map()) keys.push_back(key);
    }
    return keys;
}

std::optional<std::vector<uint8_t>> encoded(const rt::Value& v) { return rt::BinaryCodec::encode(v); }

// What the lobby reads of every key the files name, by key ("t:" for the shared store's keys).
std::map<std::string, std::optional<std::vector<uint8_t>>> readAll(const std::vector<std::string>& archiveKeys,
                                                                   const std::vector<std::string>& sharedKeys) {
    std::map<std::string, std::optional<std::vector<uint8_t>>> out;
    for (const auto& key : archiveKeys) {
        if (key.empty() || key.rfind("fuzz_", 0) == 0) continue;
        out["a:" + key] = encoded(LocalDataManager::load(LocalDataManager::createKey(key)));
    }
    for (const auto& key : sharedKeys) {
        if (key.empty() || key.rfind("fuzz_", 0) == 0) continue;
        out["t:" + key] = encoded(LocalDataManager::load(LocalDataManager::createKey(key, true)));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        rt::setTraceSink([](rt::TraceLevel, std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    Reader in{std::span<const uint8_t>(data, size)};
    const uint8_t flags = in.take(1)[0];
    const auto archiveBytes = in.take(in.length());
    const auto encryptedBytes = in.take(in.length());
    const auto sharedBytes = in.rest;

    LocalDataManager::resetForTests();
    std::error_code ec;
    fs::remove_all(storageDir(), ec);
    fs::create_directories(storageDir(), ec);
    check(!ec);
    if (flags & 1) {
        std::vector<uint8_t> key(32);
        for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i);
        writeFile(storageDir() / rt::EncryptedStore::kKeyFile, key);
    }
    if (flags & 2) writeFile(storageDir() / app::Archive::FILE_NAME, archiveBytes);
    if (flags & 4) writeFile(storageDir() / rt::EncryptedStore::kDataFile, encryptedBytes);
    if (flags & 8) writeFile(storageDir() / rt::SharedStore::kFile, sharedBytes);

    const auto archiveKeys = keysOf(archiveBytes);
    const auto sharedKeys = keysOf(sharedBytes);

    restart();
    // The records that load themselves from the store.
    (void)app::UserAuth::load();
    (void)app::Stats::load();
    const auto first = readAll(archiveKeys, sharedKeys);

    // A restart without any save in between keeps everything that was readable.
    restart();
    check(readAll(archiveKeys, sharedKeys) == first);

    // New saves survive, and do not cost the older entries.
    LocalDataManager::save(LocalDataManager::createKey("fuzz_plain"), rt::Value("plain"));
    LocalDataManager::save(LocalDataManager::createKey("fuzz_secret"), rt::Value("secret"), true);
    LocalDataManager::save(LocalDataManager::createKey("fuzz_temp", true), rt::Value(int32_t{7}));
    restart();
    check(LocalDataManager::load(LocalDataManager::createKey("fuzz_plain")).asString() == "plain");
    check(LocalDataManager::load(LocalDataManager::createKey("fuzz_secret")).asString() == "secret");
    check(LocalDataManager::load(LocalDataManager::createKey("fuzz_temp", true)).asInt() == 7);
    check(readAll(archiveKeys, sharedKeys) == first);

    LocalDataManager::resetForTests();
    return 0;
}
