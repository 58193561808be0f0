#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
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

}  // namespace rt
