/*
 * Checks the sound table in the media folder and the wave files it lists. One test compares the
 * table's names and named files with a fixed map; the other opens the file each row points to and
 * checks its header byte by byte, then its length and loudness. Both read the table through the
 * shared asset helpers, and le decodes the header's numbers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/app/assets/AssetFiles.h"

namespace {

using namespace assettest;

// Reads a little-endian number of up to four bytes, starting from its highest byte: 10 00 00 00 in
// hex gives 16. It checks no bounds, so the caller must.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

TEST(Sounds, SixSoundsUnderTheirNamesWithTheirNamedFiles) {
    const std::map<std::string, std::string> expected = {
        {"bonus", "media/sounds/hourly_bonus.mp3"},       {"wheel_win", "media/sounds/wheel_win.mp3"},
        {"wheel_move_1", "media/sounds/wheel_move1.mp3"}, {"wheel_move_2", "media/sounds/wheel_move2.mp3"},
        {"wheel_move_3", "media/sounds/wheel_move3.mp3"}, {"wheel_move_4", "media/sounds/wheel_move4.mp3"},
    };
    std::map<std::string, std::string> found;
    for (const auto& row : readTable(mediaDir() / "sounds" / "sounds.tsv"))
        found[row.at("name")] = row.at("named_file");
    EXPECT_EQ(found, expected);
}

TEST(Sounds, EachFileIsAValidPcmWave) {
    const auto rows = readTable(mediaDir() / "sounds" / "sounds.tsv");
    ASSERT_EQ(rows.size(), 6u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.at("file"));
        const std::vector<uint8_t> b = readBytes(mediaDir().parent_path() / row.at("file"));
        // 44 header bytes and one 16-bit sample; every fixed offset read below depends on this.
        ASSERT_GE(b.size(), 46u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        // The RIFF size leaves out the tag and the size field itself, 8 bytes together.
        EXPECT_EQ(le(b, 4, 4), b.size() - 8);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
        EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "fmt ");
        EXPECT_EQ(le(b, 16, 4), 16u);
        EXPECT_EQ(le(b, 20, 2), 1u);  // PCM
        const uint32_t channels = le(b, 22, 2), rate = le(b, 24, 4), bits = le(b, 34, 2);
        EXPECT_EQ(channels, 1u);
        EXPECT_GE(rate, 8000u);
        EXPECT_EQ(bits, 16u);
        EXPECT_EQ(le(b, 28, 4), rate * channels * bits / 8);
        EXPECT_EQ(le(b, 32, 2), channels * bits / 8);
        EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
        const uint32_t data = le(b, 40, 4);
        // The samples must run to the end of the file, with no chunk after them.
        EXPECT_EQ(data, b.size() - 44);
        const double seconds = static_cast<double>(data) / (rate * channels * bits / 8);
        EXPECT_GT(seconds, 0.01);
        EXPECT_LT(seconds, 5.0);
        int peak = 0;
        for (size_t i = 44; i + 1 < b.size(); i += 2) {
            const auto s = static_cast<int16_t>(static_cast<uint16_t>(b[i] | (b[i + 1] << 8)));
            // Widened to int before negation, so -32768 becomes 32768 and fails the clipping
            // check.
            peak = std::max(peak, s < 0 ? -static_cast<int>(s) : static_cast<int>(s));
        }
        EXPECT_GT(peak, 1000);   // audible, not silence
        EXPECT_LT(peak, 32767);  // and not clipped
    }
}

}  // namespace
