#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

// The regular files below dir, each with its bytes: what a person who reads the storage
// directory would see.
struct StoredFile {
    std::filesystem::path path;
    std::string bytes;
};

inline std::vector<StoredFile> storedFiles(const std::filesystem::path& dir) {
    std::vector<StoredFile> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        out.push_back(
            {entry.path(), std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    return out;
}

}  // namespace testsupport
