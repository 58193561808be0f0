#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/display/Bitmap.h"

namespace rt {

// Pictures from outside (news pictures, avatars) in PNG, JPEG or GIF, decoded by the system's
// libpng, libjpeg-turbo and giflib. Before any pixels are allocated, a picture is refused when
// its sides pass the cap or its file ends early (no PNG end chunk, no JPEG end marker, no GIF
// trailer). With a fit box the picture comes out at most the size it is shown at: JPEG decodes
// at a reduced scale, PNG and GIF are reduced row by row, so a large picture never sits whole
// in memory as RGBA. A GIF gives its first frame.
class PictureCodec {
public:
    enum class Format { Unknown, Png, Jpeg, Gif };

    struct Options {
        int maxSide = 4096;  // a picture whose width or height passes this is refused
        // The box the picture is shown in (0: the picture's own size). Contain: the picture
        // fits inside it; cover: it covers it (for pictures cropped to the box).
        int fitWidth = 0;
        int fitHeight = 0;
        bool cover = false;
    };

    static Format sniff(std::span<const uint8_t> bytes);
    // The picture's width and height from its header, without decoding.
    static std::optional<std::pair<int, int>> size(std::span<const uint8_t> bytes);
    // Whether the bytes end as a whole file of their format ends.
    static bool isComplete(std::span<const uint8_t> bytes);
    // The size a picture of that size is decoded to under the options (never larger than its own).
    static std::pair<int, int> targetSize(int width, int height, const Options& options);

    // The decoded picture, or nothing with the reason.
    static std::optional<Bitmap> decode(std::span<const uint8_t> bytes, const Options& options,
                                        std::string* error = nullptr);

    // Our own pictures in the other two formats (PNG: Bitmap::encodePng). JPEG drops the alpha;
    // GIF takes the nearest of 6 x 6 x 6 colours, a clear pixel as its transparent index.
    static std::vector<uint8_t> encodeJpeg(const Bitmap& bitmap, int quality = 85);
    static std::vector<uint8_t> encodeGif(const Bitmap& bitmap);
};

}  // namespace rt
