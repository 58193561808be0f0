/*
 * Replaces whole files by rename, and names and recognises the temporary and set-aside files that
 * go with it. write() keeps a fixed order: create a temporary file, set its mode, write, flush,
 * close, rename, then flush the directory. A failure up to the rename leaves the target as it was.
 * A temporary file left by a process that died is recognised through isTemporaryName().
 */
#include "runtime/store/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace rt {
namespace {

std::string errnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

void syncDirectory(const std::filesystem::path& dir) {
    // A bare file name has an empty parent path, which stands for the current directory. Errors
    // are ignored, because the new file is already in place by then.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool AtomicFile::write(const std::filesystem::path& target, std::span<const uint8_t> bytes, std::string* error,
                       mode_t mode) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::filesystem::path dir = target.parent_path();
    std::string tmpName = ".";
    tmpName += target.filename().string();
    // "shared_objects" becomes ".shared_objects.tmp-" plus six random characters. Staying in the
    // target's directory keeps the rename within one file system.
    tmpName += ".tmp-XXXXXX";
    std::string tmpl = (dir / tmpName).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return fail(errnoText("cannot create a temporary file"));
    auto abandon = [&](std::string why) {
        ::close(fd);
        ::unlink(name.data());
        return fail(std::move(why));
    };
    if (::fchmod(fd, mode) != 0) return abandon(errnoText("cannot set the file mode"));
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered: if 6 of 10 are taken, the next pass offers 4
        // from offset 6.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(errnoText("cannot write"));
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return abandon(errnoText("cannot flush"));
    // abandon is not used here, since it would close the descriptor a second time.
    if (::close(fd) != 0) {
        ::unlink(name.data());
        return fail(errnoText("cannot close"));
    }
    if (::rename(name.data(), target.c_str()) != 0) {
        std::string why = errnoText("cannot replace the file");
        ::unlink(name.data());
        return fail(why);
    }
    syncDirectory(dir);
    return true;
}

AtomicFile::ReadResult AtomicFile::read(const std::filesystem::path& target, size_t maxSize) {
    return readRegularFile(target, maxSize);
}

std::optional<FileStamp> AtomicFile::stamp(const std::filesystem::path& target) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // Seconds and nanoseconds are joined into one number: 5 s and 7 ns give 5000000007.
    return FileStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                     static_cast<uint64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool AtomicFile::isTemporaryName(std::string_view name) {
    constexpr std::string_view kMark = ".tmp-";
    constexpr size_t kRandom = 6;  // mkostemp's XXXXXX
    // The shortest match has 13 characters, such as ".a.tmp-Ab12Cd": the dot, one character of the
    // target, 5 of the mark and 6 random ones. The mark is then looked for at 13 - 6 - 5 = 2.
    if (name.size() < 1 + 1 + kMark.size() + kRandom || name.front() != '.') return false;
    const size_t mark = name.size() - kRandom - kMark.size();
    if (name.substr(mark, kMark.size()) != kMark) return false;
    return std::all_of(name.end() - kRandom, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::optional<std::filesystem::path> AtomicFile::setAside(const std::filesystem::path& target) {
    std::string base = target.string() + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    for (int i = 1; i < 100; ++i) {
        std::filesystem::path aside = i == 1 ? base : base + "-" + std::to_string(i);
        std::error_code ec;
        // rename would overwrite an existing file, so taken names are passed over, up to "-99".
        if (std::filesystem::exists(aside, ec) || ec) continue;
        if (::rename(target.c_str(), aside.c_str()) == 0) return aside;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace rt
