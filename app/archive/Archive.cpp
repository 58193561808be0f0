/*
 * Keeps the application's key-value items in a map and mirrors it to one store file, with
 * encrypted values in separate blocks. load() fills the map from the file, repairs what is
 * damaged, takes back orphan blocks and only then raises its event. write() and remove() change
 * the map and the encrypted blocks at once, but the store file follows only with a save. For an
 * encrypted item the map holds just the name of the value's kind, which read() needs to decode the
 * block's bytes.
 */
#include "app/archive/Archive.h"

#include <bit>
#include <stdexcept>

#include "app/archive/ArchiveEvent.h"
#include "runtime/core/Trace.h"
#include "runtime/store/AtomicFile.h"
#include "runtime/value/BinaryCodec.h"

namespace app {
namespace {

constexpr const char* kChannel = "archive";

std::filesystem::path& directorySetting() {
    static std::filesystem::path dir;
    return dir;
}

// Most significant byte first: 0x01020304 in 4 bytes is shifted by 24, 16, 8 and 0 and appends 01
// 02 03 04.
void appendBigEndian(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int s = (bytes - 1) * 8; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// Needs at least the asked number of bytes in the input; decodeEncrypted() checks the length
// before each call.
uint64_t readBigEndian(const std::vector<uint8_t>& in, size_t bytes) {
    uint64_t v = 0;
    for (size_t i = 0; i < bytes; ++i) v = (v << 8) | in[i];
    return v;
}

}  // namespace

Archive::Archive() : mDir(directorySetting()) {
    // Without a path for the file, mFile stays empty: load() then has nothing to read, and
    // writeFile() returns false.
    if (auto file = mDir.file(FILE_NAME)) mFile = *file;
    mEncrypted = std::make_unique<rt::EncryptedStore>(mDir);
}

Archive::~Archive() = default;

void Archive::setStorageDirectory(std::filesystem::path dir) { directorySetting() = std::move(dir); }
const std::filesystem::path& Archive::storageDirectory() { return directorySetting(); }

bool Archive::load() {
    if (mFile) {
        auto r = rt::AtomicFile::read(*mFile);
        if (r.status == rt::AtomicFile::ReadResult::Status::Failed &&
            r.fault == rt::FileReadResult::Fault::NotRegular) {
            // A directory, device or FIFO in the store's place would refuse every save: it goes
            // aside like a damaged file and the store starts again in a new file.
            auto aside = rt::AtomicFile::setAside(*mFile);
            rt::traceWarning(kChannel, "the store file is not a regular file; " +
                                           (aside ? "set aside as " + aside->filename().string()
                                                  : std::string("it cannot be set aside")));
            if (!aside) return false;
            // The salvaged flag with an empty map keeps the items already in memory, for instance
            // on a repeated loading, and the new file is written from them.
            replaceItems(rt::Value::makeMap(), true);
            writeFile();
        } else if (r.status == rt::AtomicFile::ReadResult::Status::Failed) {
            rt::traceWarning(kChannel, "cannot read the store file: " + r.error);
            return false;
        }
        if (r.ok()) {
            std::string error;
            auto stored = rt::BinaryCodec::decode(r.bytes, &error);
            if (stored && stored->isMap()) {
                replaceItems(*stored, false);
            } else {
                // Keep what can still be read, and the damaged file beside it for inspection.
                auto salvaged = rt::BinaryCodec::salvageMap(r.bytes);
                auto aside = rt::AtomicFile::setAside(*mFile);
                rt::traceWarning(
                    kChannel,
                    "the store file is damaged (" + (stored ? "not a map" : error) + "); " +
                        (aside ? "set aside as " + aside->filename().string() : std::string("it cannot be set aside")) +
                        "; kept " + std::to_string(salvaged ? salvaged->size() : 0) + " entries");
                // For salvaged data replaceItems() leaves the writing to its caller, hence the
                // writeFile() after it.
                replaceItems(salvaged ? *salvaged : rt::Value::makeMap(), true);
                writeFile();
            }
        }
    }
    // Must follow the filling of the map: before it, blocks that the store file does name would
    // look like orphans and be taken for texts.
    adoptOrphanBlocks();
    ArchiveEvent event(ArchiveEvent::LOAD);
    // Raised last, so that listeners find the full map; LocalData replays its queued saves from
    // here, before load() returns.
    dispatchEvent(event);
    return true;
}

void Archive::adoptOrphanBlocks() {
    if (!mFile) return;
    size_t adopted = 0;
    for (const auto& name : mEncrypted->names()) {
        if (mItems.count(name) != 0) continue;
        // Only texts are stored encrypted, and a block of an unknown kind reads as its text.
        mItems.emplace(name, Item(rt::Value("String"), true));
        ++adopted;
    }
    if (adopted == 0) return;
    rt::traceWarning(kChannel, "took back " + std::to_string(adopted) +
                                   " encrypted values whose save was cut short before the store file");
    writeFile();
}

void Archive::replaceItems(const rt::Value& stored, bool salvaged) {
    // A salvaged file only adds what it still holds; a sound file is the whole truth.
    std::map<std::string, Item, std::less<>> items;
    // With {a: 1, b: 2} in memory and {b: 3} read, salvaged data gives {a: 1, b: 3} and a sound
    // file gives {b: 3}.
    if (salvaged) items = mItems;
    size_t skipped = 0;
    for (const auto& [key, v] : *stored.map()) {
        auto item = Item::fromValue(v);
        if (!item) {
            ++skipped;
            continue;
        }
        items[key] = std::move(*item);
    }
    if (skipped > 0) {
        rt::traceWarning(kChannel,
                         "skipped " + std::to_string(skipped) + " entries of the store file that are not items");
    }
    mItems = std::move(items);
    if (skipped > 0 && !salvaged && mFile) {
        // Written back at once without the damaged entries; the original stays aside.
        if (auto aside = rt::AtomicFile::setAside(*mFile)) {
            rt::traceWarning(kChannel, "the original store file is kept as " + aside->filename().string());
        }
        writeFile();
    }
}

rt::Value Archive::read(std::string_view key, const rt::Value& fallback) const {
    auto it = mItems.find(key);
    if (it == mItems.end()) return fallback;
    const Item& item = it->second;
    if (!item.encrypted) return item.value;
    auto bytes = mEncrypted->getItem(key);
    if (!bytes) return fallback;
    // A block too short for its kind decodes to null, so the caller gets the fallback, as for a
    // missing block.
    rt::Value v = decodeEncrypted(item.value.asString(), *bytes);
    return v.isNull() ? fallback : v;
}

void Archive::write(const std::string& key, const rt::Value& value, bool encrypted, bool saveNow) {
    auto it = mItems.find(key);
    bool wasEncrypted = it != mItems.end() && it->second.encrypted;
    // A missing key reads as null, so writing null to it ends at the next test and makes no item.
    rt::Value current = read(key);
    // The flag counts too: a text once stored in clear must not stay so when saved encrypted.
    if (value.sameAs(current) && (it == mItems.end() || wasEncrypted == encrypted)) return;

    Item item(value, encrypted);
    if (encrypted) {
        // Only the kind name enters the map, which keeps the clear text out of the file written
        // from it.
        item.value = rt::Value(value.kindName());
        // The block goes first: if that fails, the map still holds the old item and no event is
        // raised.
        if (!mEncrypted->setItem(key, encodeEncrypted(value))) {
            rt::traceWarning(kChannel, "cannot store the encrypted value of \"" + key + "\"; it keeps its old value");
            return;
        }
    } else if (wasEncrypted) {
        // A block left behind would outlast a later remove(), which clears blocks only for
        // encrypted items, and load() would then take it back as an orphan.
        mEncrypted->removeItem(key);
    }
    mItems[key] = std::move(item);
    // Marked as encrypted if either side was, because the event carries both the old and the new
    // value in clear.
    ArchiveEvent event(ArchiveEvent::WRITE, key, current, value, encrypted || wasEncrypted);
    dispatchEvent(event);
    if (saveNow) save();
}

void Archive::remove(const std::string& key, bool saveNow) {
    auto it = mItems.find(key);
    if (it == mItems.end()) return;
    // Read before the block is removed, since an encrypted old value is decoded from it.
    rt::Value old = read(key);
    bool wasEncrypted = it->second.encrypted;
    if (wasEncrypted) mEncrypted->removeItem(key);
    mItems.erase(it);
    ArchiveEvent event(ArchiveEvent::DELETE, key, old, {}, wasEncrypted);
    dispatchEvent(event);
    if (saveNow) save();
}

bool Archive::contains(std::string_view key) const { return mItems.find(key) != mItems.end(); }

// The repairs during a loading call writeFile() directly and so raise no "save" event.
bool Archive::save() {
    bool written = false;
    if (!writeFile(&written)) return false;
    if (!written) return true;
    ArchiveEvent event(ArchiveEvent::SAVE);
    dispatchEvent(event);
    return true;
}

bool Archive::writeFile(bool* written) {
    if (!mFile) return false;
    rt::Value map = rt::Value::makeMap();
    for (const auto& [key, item] : mItems) map.set(key, item.toValue());
    auto bytes = rt::BinaryCodec::encode(map);
    if (!bytes) {
        rt::traceWarning(kChannel, "cannot serialise the store (a stored value contains itself)");
        return false;
    }
    // The same bytes in the very file written last: nothing to write (each write costs two
    // flushes to the disk). A file replaced, touched or gone since is written again.
    if (mLastWrite && mLastWrite->bytes == *bytes && rt::AtomicFile::stamp(*mFile) == mLastWrite->stamp) return true;
    std::string error;
    if (!rt::AtomicFile::write(*mFile, *bytes, &error, 0600)) {
        rt::traceWarning(kChannel, "cannot write the store file: " + error);
        mLastWrite.reset();
        return false;
    }
    // The stamp is taken after the write, since it has to describe the file just put in place.
    if (auto stamp = rt::AtomicFile::stamp(*mFile)) mLastWrite = LastWrite{std::move(*bytes), *stamp};
    else mLastWrite.reset();
    if (written) *written = true;
    return true;
}

// The bytes do not tell their kind, so the item's kind name has to be kept beside them. Int -2
// becomes FF FF FF FE, and a Number the 8 bytes of its bit pattern.
std::vector<uint8_t> Archive::encodeEncrypted(const rt::Value& value) {
    std::vector<uint8_t> out;
    switch (value.kind()) {
        case rt::ValueKind::Boolean: out.push_back(value.asBool() ? 1 : 0); break;
        case rt::ValueKind::Int: appendBigEndian(out, static_cast<uint32_t>(value.asInt()), 4); break;
        case rt::ValueKind::UInt: appendBigEndian(out, value.asUInt(), 4); break;
        case rt::ValueKind::Number: appendBigEndian(out, std::bit_cast<uint64_t>(value.asNumber()), 8); break;
        case rt::ValueKind::Bytes: out = *value.bytes(); break;
        case rt::ValueKind::String: out.assign(value.stringPtr()->begin(), value.stringPtr()->end()); break;
        default: {
            // Other kinds keep their text form: JSON for containers, "null" for null.
            std::string text = value.toJsonText().value_or(std::string());
            out.assign(text.begin(), text.end());
            break;
        }
    }
    return out;
}

rt::Value Archive::decodeEncrypted(std::string_view kindName, const std::vector<uint8_t>& bytes) {
    auto tooShort = [&](size_t need) {
        if (bytes.size() >= need) return false;
        rt::traceWarning(kChannel, "an encrypted value of kind " + std::string(kindName) + " has only " +
                                       std::to_string(bytes.size()) + " bytes");
        return true;
    };
    if (kindName == "Boolean") return tooShort(1) ? rt::Value() : rt::Value(bytes[0] != 0);
    if (kindName == "int") {
        return tooShort(4) ? rt::Value()
                           : rt::Value(static_cast<int32_t>(static_cast<uint32_t>(readBigEndian(bytes, 4))));
    }
    if (kindName == "uint")
        return tooShort(4) ? rt::Value() : rt::Value(static_cast<uint32_t>(readBigEndian(bytes, 4)));
    if (kindName == "Number")
        return tooShort(8) ? rt::Value() : rt::Value(std::bit_cast<double>(readBigEndian(bytes, 8)));
    if (kindName == "ByteArray") return rt::Value::makeBytes(bytes);
    // A map or list saved encrypted therefore comes back as its JSON text, not as a container.
    return rt::Value(std::string(bytes.begin(), bytes.end()));
}

}  // namespace app
