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
    while (true) {
        if (done == r.bytes.size()) {
            // The file may have grown since fstat; read on within the limit.
            if (r.bytes.size() >= maxSize) break;
            r.bytes.resize(std::min(maxSize, r.bytes.size() + 4096));
        }
        const ssize_t n = ::read(fd, r.bytes.data() + done, r.bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.fault = FileReadResult::Fault::Io;
            r.error = errnoText("cannot read");
            r.bytes.clear();
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    r.bytes.resize(done);
    r.status = FileReadResult::Status::Ok;
    return r;
}

}  // namespace rt
