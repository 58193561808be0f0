// Atlas descriptions, font descriptions and pictures are read from files that may be damaged.
// The first byte picks the parser; the rest is its input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Trace.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapFont.h"
#include "runtime/display/Texture.h"
#include "runtime/display/TextureAtlas.h"
#include "runtime/display/XmlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        rt::setTraceSink([](rt::TraceLevel, std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    switch (data[0] % 4) {
        case 0: (void)rt::XmlReader::parse(text, &error); break;
        case 1: (void)rt::TextureAtlas::fromXml(rt::Texture::fromColor(64, 64, 0xff00ff00), text, &error); break;
        case 2: (void)rt::BitmapFont::parse(rt::Texture::fromColor(64, 64, 0xffffffff), text, &error); break;
        default: (void)rt::Bitmap::decodePng(std::vector<uint8_t>(data + 1, data + size)); break;
    }
    return 0;
}
