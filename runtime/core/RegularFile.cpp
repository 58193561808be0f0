#include "runtime/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rt {

namespace {
std::string errnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }
}  // namespace

FileReadResult readRegularFile(const std::filesystem::path& path, size_t maxSize) {
    FileReadResult r;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            r.status = FileReadResult::Status::Missing;
        } else {
            r.fault = FileReadResult::Fault::Io;
            r.error = errnoText("cannot open");
        }
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.fault = FileReadResult::Fault::NotRegular;
        r.error = "not a regular file";
        ::close(fd);
        return r;
    }
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxSize) {
        r.fault = FileReadResult::Fault::TooLarge;
        r.error = "file too large";
        ::close(fd);
        return r;
    }
    r.bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    // The file may have grown since fstat: past its size, reads go through a small buffer, so
    // that the usual empty answer leaves the bytes in a buffer of their own size, not of twice it.
    uint8_t more[4096];
    while (true) {
        const bool full = done == r.bytes.size();
        if (full && done >= maxSize) break;
        uint8_t* to = full ? more : r.bytes.data() + done;
        const size_t room = full ? std::min(sizeof more, maxSize - done) : r.bytes.size() - done;
        const ssize_t n = ::read(fd, to, room);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.fault = FileReadResult::Fault::Io;
            r.error = errnoText("cannot read");
            r.bytes.clear();
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        if (full) r.bytes.insert(r.bytes.end(), more, more + n);
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    r.bytes.resize(done);  // shorter when it shrank since fstat
    r.status = FileReadResult::Status::Ok;
    return r;
}

bool isPlainFileName(std::string_view name) {
    return !name.empty() && name.size() <= 255 && name != "." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

std::filesystem::path writeNewFile(const std::filesystem::path& dir, std::string_view name,
                                   std::span<const uint8_t> bytes, std::string* error) {
    auto fail = [&](std::string why) {
        if (error != nullptr) *error = std::move(why);
        return std::filesystem::path();
    };
    if (!isPlainFileName(name)) return fail("not a plain file name");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return fail(errnoText("cannot open the directory"));
    const std::string file(name);
    // O_EXCL with O_CREAT never follows a link nor opens what is there; O_NONBLOCK keeps even a
    // racing special file from stalling the loop.
    const int fd = ::openat(dirFd, file.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        const std::string why = errno == EEXIST ? std::string("exists already") : errnoText("cannot create");
        ::close(dirFd);
        return fail(why);
    }
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    std::string why = ok ? std::string() : errnoText("cannot write");
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errnoText("cannot close");
    }
    // A file cut short is not left behind under the asked name.
    if (!ok) ::unlinkat(dirFd, file.c_str(), 0);
    ::close(dirFd);
    if (!ok) return fail(why);
    return dir / file;
}

}  // namespace rt
