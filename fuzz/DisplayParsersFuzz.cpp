// Atlas descriptions, font descriptions and pictures are read from files that may be damaged,
// and pictures (PNG, JPEG, GIF) come from outside addresses. The first byte picks the parser;
// the rest is its input.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Trace.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapFont.h"
#include "runtime/display/PictureCodec.h"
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
    switch (data[0] % 5) {
        case 0: (void)rt::XmlReader::parse(text, &error); break;
        case 1: (void)rt::TextureAtlas::fromXml(rt::Texture::fromColor(64, 64, 0xff00ff00), text, &error); break;
        case 2: (void)rt::BitmapFont::parse(rt::Texture::fromColor(64, 64, 0xffffffff), text, &error); break;
        case 3: (void)rt::Bitmap::decodePng(std::vector<uint8_t>(data + 1, data + size)); break;
        default: {
            // A small side cap and a fit box, so that the reduced paths run too.
            rt::PictureCodec::Options options;
            options.maxSide = 1024;
            options.fitWidth = 16;
            options.fitHeight = 12;
            (void)rt::PictureCodec::decode(std::span<const uint8_t>(data + 1, size - 1), options);
            break;
        }
    }
    return 0;
}
