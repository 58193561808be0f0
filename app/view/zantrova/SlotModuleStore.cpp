/*
 * Keeps the module files on disk in step with the version list held by LocalDataManager. store()
 * checks a download, writes it under a temporary name, renames it into place and records its
 * address last. load() puts the stored file through the same SlotModule::read() and drops file and
 * entry when it is refused. isCurrent() needs both records to agree, so a run that ends between
 * rename and version entry does not make the new address count as current.
 */
#include "app/view/zantrova/SlotModuleStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include "app/LocalDataManager.h"
#include "app/view/zantrova/SlotsTrace.h"
#include "runtime/core/RegularFile.h"
#include "runtime/core/Trace.h"
#include "runtime/store/AtomicFile.h"
#include "runtime/value/Value.h"

namespace app {
namespace {

// store() puts this after the file extension and the constructor searches for the two together, as
// in "Bramblo.tsm.part812-1", so both must keep to the same pattern.
constexpr const char* kPartSuffix = ".part";

// write() may take fewer bytes than offered, so the loop goes on from done: if 4096 of 10000 bytes
// are taken, the next call offers 5904. An interrupted call is repeated; another error or a return
// of 0 gives false.
bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Moves what is at path aside when it is there and is no regular file (links included).
void setAsideOddEntry(const std::filesystem::path& path) {
    std::error_code ec;
    // symlink_status looks at the entry itself; status would follow a link and report its target
    // as a regular file.
    const auto st = std::filesystem::symlink_status(path, ec);
    if (ec || st.type() == std::filesystem::file_type::not_found || st.type() == std::filesystem::file_type::regular)
        return;
    const auto aside = rt::AtomicFile::setAside(path);
    rt::traceWarning(kSlotsTrace,
                     path.filename().string() + " is not a regular file; " +
                         (aside ? "set aside as " + aside->filename().string() : "it cannot be set aside"));
}

// Elements of any other shape are passed over when looking up a version and are kept when entries
// are removed.
bool isEntry(const rt::Value& v) { return v.isMap() && v.get("slotId").isNumeric() && v.get("version").isString(); }

}  // namespace

// The index is the machine id, so the order is bound to the files already stored. If two names
// were swapped, load() would read each file under the other's id, and the descriptor's id check
// would refuse both.
const std::array<const char*, 16> SlotModuleStore::FILES_NAME{
    "Bramblo", "Bramblo2", "Tazzeli", "Tazzeli2", "Vorrick",  "Pellidor", "Quasmo",   "Quasmo2",
    "Doruvel", "Mirrowin", "Skarnel", "Skarnel2", "Ostravin", "Zelpaton", "Cindravo", "Cindravo2"};

SlotModuleStore::SlotModuleStore(std::filesystem::path dir, rt::Ed25519::Key publicKey, SlotModule::Known known)
    : m_dir(std::move(dir)), m_publicKey(publicKey), m_known(std::move(known)) {
    // Temporary files of a write that never reached its rename.
    std::error_code ec;
    // A missing directory sets ec at once and the loop is not entered. increment() clears ec when
    // it succeeds, so one file that cannot be removed does not end the sweep.
    for (std::filesystem::directory_iterator it(m_dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find(std::string(SlotModule::kFileExtension) + kPartSuffix) != std::string::npos &&
            it->is_regular_file(ec))
            std::filesystem::remove(it->path(), ec);
    }
}

// The empty path is how the other methods recognise an id without a file. Id 3 gives
// "Tazzeli2.tsm" in the storage directory.
std::filesystem::path SlotModuleStore::filePath(int id) const {
    if (id < 0 || id > 15) return {};
    return m_dir / (std::string(FILES_NAME[static_cast<size_t>(id)]) + SlotModule::kFileExtension);
}

bool SlotModuleStore::isExistSlotFile(int id) const {
    std::error_code ec;
    auto p = filePath(id);
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

bool SlotModuleStore::isCurrent(int id, const std::string& url) const {
    if (!isExistSlotFile(id)) return false;
    std::string v = slotVersion(id);
    return !v.empty() && v == url;
}

std::string SlotModuleStore::store(int id, std::string_view bytes, const std::string& url) {
    auto path = filePath(id);
    if (path.empty()) return "no module file for this id";
    if (url.empty()) return "no version";
    // Checked before the disk is touched, and with id as the expected one, so a valid module of
    // another machine cannot take this place.
    auto checked = SlotModule::read(bytes, m_publicKey, id, m_known);
    if (!checked.module) return checked.error;
    std::error_code ec;
    std::filesystem::create_directories(m_dir, ec);
    auto tmp = path;
    static unsigned serial = 0;
    // The process id keeps two processes apart and the serial, shared by all stores of this
    // process, keeps its calls apart. The file lies beside its target because rename() does not
    // work across file systems.
    tmp += kPartSuffix + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return "cannot create " + tmp.filename().string();
    // The data is synced before the rename; otherwise a crash could leave the module's name on a
    // file whose contents never reached the disk. close() stands first in the next line so that it
    // runs even after a failed write.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    // A directory (or anything but a file) in the module's place would refuse the rename on
    // every download.
    if (ok) setAsideOddEntry(path);
    // rename() replaces an earlier module in one step, so a reader finds either the old file or
    // the new one, not a partly written one.
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::filesystem::remove(tmp, ec);
        return "cannot write " + path.filename().string();
    }
    setSlotVersion(id, url);
    return {};
}

SlotModule::Result SlotModuleStore::load(int id) {
    auto path = filePath(id);
    SlotModule::Result r;
    if (path.empty()) {
        r.error = "no stored module";
    } else {
        const rt::FileReadResult file = rt::readRegularFile(path, SlotModule::kMaxFileSize);
        if (file.status == rt::FileReadResult::Status::Missing) {
            r.error = "no stored module";
        } else if (file.fault == rt::FileReadResult::Fault::NotRegular) {
            // Once the entry has been moved aside, the remove() below finds nothing at path.
            setAsideOddEntry(path);
            r.error = "not a regular file";
        } else if (file.fault == rt::FileReadResult::Fault::TooLarge) {
            r.error = "too large";
        } else if (!file.ok()) {
            r.error = "cannot read";
        } else {
            r = SlotModule::read(std::span<const uint8_t>(file.bytes), m_publicKey, id, m_known);
        }
    }
    // Every refusal above ends here, failed reads included. Dropping the version entry with the
    // file keeps the list from naming a module that is gone.
    if (!r.module) {
        rt::traceWarning(kSlotsTrace, "stored module of machine " + std::to_string(id) + " refused: " + r.error);
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove(path, ec);
        removeSlotVersion(id);
    }
    return r;
}

std::string SlotModuleStore::slotVersion(int id) {
    rt::Value list = LocalDataManager::load(LocalDataManager::KEY_LOCAL_VERSION_GAMES);
    for (size_t i = 0; i < list.size(); ++i) {
        const rt::Value& e = list.at(i);
        if (isEntry(e) && e.get("slotId").asInt(-1) == id) return e.get("version").asString();
    }
    return {};
}

// Only the first entry for id is changed, the one slotVersion() reads: with versions a and b both
// listed for machine 3, setting c leaves c and b. An unchanged version returns without saving.
void SlotModuleStore::setSlotVersion(int id, const std::string& version) {
    if (id < 0 || id > 15 || version.empty()) return;
    rt::Value list = LocalDataManager::load(LocalDataManager::KEY_LOCAL_VERSION_GAMES);
    if (!list.isList()) list = rt::Value::makeList();
    rt::Value entry =
        rt::Value::makeMap({{"slotId", rt::Value(static_cast<int32_t>(id))}, {"version", rt::Value(version)}});
    bool placed = false;
    for (size_t i = 0; i < list.size() && !placed; ++i) {
        const rt::Value& e = list.at(i);
        if (!isEntry(e) || e.get("slotId").asInt(-1) != id) continue;
        if (e.get("version").asString() == version) return;
        list.setAt(i, entry);
        placed = true;
    }
    if (!placed) list.push(entry);
    LocalDataManager::save(LocalDataManager::KEY_LOCAL_VERSION_GAMES, list);
}

// Drops all entries for id, since a second one left behind would become the version slotVersion()
// returns. The list is saved only when something was removed.
void SlotModuleStore::removeSlotVersion(int id) {
    rt::Value list = LocalDataManager::load(LocalDataManager::KEY_LOCAL_VERSION_GAMES);
    if (!list.isList()) return;
    rt::Value kept = rt::Value::makeList();
    bool removed = false;
    for (size_t i = 0; i < list.size(); ++i) {
        const rt::Value& e = list.at(i);
        if (isEntry(e) && e.get("slotId").asInt(-1) == id) removed = true;
        else kept.push(e);
    }
    if (removed) LocalDataManager::save(LocalDataManager::KEY_LOCAL_VERSION_GAMES, kept);
}

}  // namespace app
