#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Readers of the generated resources, written for the tests and independent of the generator.
namespace assettest {

std::filesystem::path sourceDir();
std::filesystem::path mediaDir();

struct Region {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
};

struct AtlasLayout {
    std::string imagePath;
    std::vector<Region> regions;
};

// A Starling/Sparrow atlas layout; nothing when the file is missing or is no TextureAtlas.
std::optional<AtlasLayout> readAtlasXml(const std::filesystem::path& file);

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint8_t alpha(int x, int y) const {
        return rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + 3];
    }
};
std::optional<Picture> readPng(const std::filesystem::path& file);

// Rows of a tab-separated table with a header, '#' lines skipped; each row by column name.
std::vector<std::map<std::string, std::string>> readTable(const std::filesystem::path& file);

// The key=value pairs of one BMFont text line ("char id=65 x=3 ..."), quotes removed.
std::map<std::string, std::string> fntFields(const std::string& line);

std::vector<uint8_t> readBytes(const std::filesystem::path& file);

// Runs a program without a shell, its output thrown away; its exit status, or -1 when it could
// not run.
int runQuietly(std::vector<std::string> args);

// A 16-bit PCM WAV file's header fields and samples (mono: one channel's samples).
struct Wave {
    uint32_t channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
    double seconds() const { return rate == 0 ? 0 : static_cast<double>(samples.size()) / channels / rate; }
    int peak() const;
};
// Nothing when the file is missing or is not a canonical 44-byte-header PCM WAV of 16 bits.
std::optional<Wave> readWave(const std::filesystem::path& file);

}  // namespace assettest
