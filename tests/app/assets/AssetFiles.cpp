/*
 * Reads sound, atlas, picture, table and font description files into plain structures that tests
 * can compare, locates the source and media directories, and runs a program with its output
 * discarded. The wave, atlas and PNG readers are strict: a file that departs from the expected
 * form gives nullopt, not a partial result. The functions keep no state between calls, so they can
 * be used in any order.
 */
#include "tests/app/assets/AssetFiles.h"

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>

extern char** environ;

namespace assettest {

namespace fs = std::filesystem;

fs::path sourceDir() {
    const char* env = std::getenv("TOLVANE_SOURCE_DIR");
    // A variable that is set but empty counts as unset, and the path compiled in is used.
    return env != nullptr && *env != 0 ? fs::path(env) : fs::path(TOLVANE_DEFAULT_SOURCE_DIR);
}

fs::path mediaDir() {
    const char* env = std::getenv("TOLVANE_BINARY_DIR");
    const fs::path bin = env != nullptr && *env != 0 ? fs::path(env) : fs::path(TOLVANE_DEFAULT_BINARY_DIR);
    return bin / "assets" / "media";
}

// A missing file gives an empty vector; readWave() then rejects it by its size.
std::vector<uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns the exit status, or -1 when the program could not be started or did not exit normally.
// args needs at least one entry, and the first must be a path, as posix_spawn does not search
// PATH. The strings are taken by value because argv points into them.
int runQuietly(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions apply in the child only, so the caller's own output stays connected.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

namespace {

// Reads a little-endian number from its highest byte down: 0x44 0xAC gives 0xAC, then 0xAC44,
// which is 44100. The caller makes sure that the bytes exist.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

}  // namespace

int Wave::peak() const {
    int p = 0;
    // Widened before it is negated: the peak of -32768 is 32768, which does not fit in 16 bits.
    for (int16_t s : samples) p = std::max(p, s < 0 ? -static_cast<int>(s) : static_cast<int>(s));
    return p;
}

std::optional<Wave> readWave(const fs::path& file) {
    const std::vector<uint8_t> b = readBytes(file);
    auto tag = [&](size_t at, const char* t) {
        return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4) == t;
    };
    // The size test comes first because the tag and number reads after it do not check bounds.
    // Only the plain 44-byte header passes, with no further chunks: in a file of 1044 bytes the
    // RIFF size must be 1036 and the data size 1000.
    if (b.size() < 44 || !tag(0, "RIFF") || le(b, 4, 4) != b.size() - 8 || !tag(8, "WAVE") || !tag(12, "fmt ") ||
        le(b, 16, 4) != 16 || le(b, 20, 2) != 1 || !tag(36, "data") || le(b, 40, 4) != b.size() - 44)
        return std::nullopt;
    Wave w;
    w.channels = le(b, 22, 2);
    w.rate = le(b, 24, 4);
    w.bits = le(b, 34, 2);
    // The derived fields must agree with the others: stereo at 44100 Hz needs 176400 bytes a
    // second and 4 bytes a frame.
    if (w.bits != 16 || w.channels == 0 || le(b, 28, 4) != w.rate * w.channels * 2 || le(b, 32, 2) != w.channels * 2)
        return std::nullopt;
    // Low byte first, and the step through uint16_t restores the sign: 0xFE 0xFF becomes 0xFFFE,
    // which is -2. Channels stay interleaved as in the file.
    for (size_t i = 44; i + 1 < b.size(); i += 2)
        w.samples.push_back(static_cast<int16_t>(static_cast<uint16_t>(b[i] | (b[i + 1] << 8))));
    return w;
}

std::optional<AtlasLayout> readAtlasXml(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(R"(<TextureAtlas\s+imagePath="([^"]+)\")"))) return std::nullopt;
    AtlasLayout layout;
    layout.imagePath = m[1];
    // The attributes must come in exactly this order, with unsigned whole numbers; an element
    // written otherwise does not match and fails the count below.
    const std::regex sub(
        R"re(<SubTexture\s+name="([^"]*)"\s+x="(\d+)"\s+y="(\d+)"\s+width="(\d+)"\s+height="(\d+)"\s*/>)re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), sub); it != std::sregex_iterator(); ++it) {
        const std::smatch& s = *it;
        layout.regions.push_back(Region{s[1], std::stoi(s[2]), std::stoi(s[3]), std::stoi(s[4]), std::stoi(s[5])});
    }
    // Every SubTexture element must have matched the strict form above.
    size_t elements = 0;
    for (size_t p = text.find("<SubTexture"); p != std::string::npos; p = text.find("<SubTexture", p + 1)) ++elements;
    if (elements != layout.regions.size()) return std::nullopt;
    return layout;
}

std::optional<Picture> readPng(const fs::path& file) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!f) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    Picture pic;
    std::vector<png_bytep> rows;
    // libpng reports an error by jumping back to this point. The picture and the row list are
    // declared above it, so the return cleans them up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_init_io(png, f.get());
    png_read_info(png, info);
    // No conversions are requested from libpng, so the file itself must already have the four
    // bytes a pixel that the buffer is sized for.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGBA || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    pic.width = static_cast<int>(png_get_image_width(png, info));
    pic.height = static_cast<int>(png_get_image_height(png, info));
    pic.rgba.resize(static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 4);
    for (int y = 0; y < pic.height; ++y) {
        // The rows point into the picture's buffer, which therefore must not be resized after
        // this.
        rows.push_back(pic.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(pic.width) * 4);
    }
    png_read_image(png, rows.data());
    // Reads on to the end of the file, so damage after the pixel data also makes the result
    // nullopt.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return pic;
}

std::vector<std::map<std::string, std::string>> readTable(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::map<std::string, std::string>> rows;
    std::vector<std::string> header;
    std::string line;
    // An empty field between two tabs is kept, but one after the last tab is not: getline has
    // nothing left to read there.
    auto split = [](const std::string& l) {
        std::vector<std::string> out;
        std::stringstream ss(l);
        std::string field;
        while (std::getline(ss, field, '\t')) out.push_back(field);
        return out;
    };
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = split(line);
        // The first line that is neither empty nor a comment names the columns.
        if (header.empty()) {
            header = fields;
            continue;
        }
        std::map<std::string, std::string> row;
        // A short row simply lacks its last columns, so look them up with care; fields beyond the
        // header are dropped.
        for (size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

// Splits a line into its key=value pairs: info face="My Font" size=32 gives face as My Font and
// size as 32. A word without an equals sign is skipped, and of a repeated key the last value
// stays.
std::map<std::string, std::string> fntFields(const std::string& line) {
    std::map<std::string, std::string> out;
    const std::regex kv(R"re((\w+)=("[^"]*"|\S+))re");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), kv); it != std::sregex_iterator(); ++it) {
        std::string v = (*it)[2];
        if (v.size() >= 2 && v.front() == '"') v = v.substr(1, v.size() - 2);
        out[(*it)[1]] = v;
    }
    return out;
}

}  // namespace assettest
