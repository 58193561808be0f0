#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// What a whole-file read found.
struct FileReadResult {
    enum class Status { Ok, Missing, Failed };
    // Why a read failed.
    enum class Fault { None, NotRegular, TooLarge, Io };
    Status status = Status::Failed;
    Fault fault = Fault::None;
    std::vector<uint8_t> bytes;
    std::string error;
    bool ok() const { return status == Status::Ok; }
};

// Reads a whole regular file of at most maxSize bytes. The file is opened without blocking and
// checked before any read, so a FIFO, a device or a directory is refused at once ("not a regular
// file") instead of hanging the loop. Missing only when there is no file at all.
FileReadResult readRegularFile(const std::filesystem::path& path, size_t maxSize);

// True for a name that stays inside its directory: not empty, at most 255 bytes, no "/", no NUL,
// no "..", and not ".".
bool isPlainFileName(std::string_view name);

// Writes bytes to a file that this call creates as new inside dir (made when missing): name
// must be a plain file name. An existing entry of that name (a file, a link, a FIFO, a
// directory) is never opened or replaced, and opening never blocks. The created file's path,
// or empty with the reason in *error.
std::filesystem::path writeNewFile(const std::filesystem::path& dir, std::string_view name,
                                   std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace rt
