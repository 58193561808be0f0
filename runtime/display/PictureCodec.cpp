/*
 * Decodes PNG, JPEG and GIF bytes to RGBA bitmaps, reduced to a wanted size, and encodes bitmaps
 * as JPEG or GIF. decode() checks format, dimensions and file end before it picks a decoder. Each
 * decoder hands its rows from the top to a RowReducer, which averages them into the output. The
 * PNG and JPEG libraries report errors by longjmp, so what must be destroyed lives in a state
 * object of the calling function. A failed decode returns no bitmap and puts a reason in error, if
 * given; a failed GIF encode returns an empty vector.
 */
#include "runtime/display/PictureCodec.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// After <cstdio>: libjpeg's header needs FILE and size_t declared.
#include <jpeglib.h>

namespace rt {
namespace {

// Reads four bytes, highest first; the caller makes sure that at + 4 lies within the span.
uint32_t be32(std::span<const uint8_t> b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The result suits bool functions; those that return an optional write "return fail(...),
// std::nullopt", which sets the text and yields the second value.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Reduces rows of RGBA pixels, arriving from the top, to a smaller size: each output pixel is
// the alpha-weighted mean of the source pixels it covers, so clear pixels do not bleed.
class RowReducer {
public:
    // The output must not be larger than the source, or some columns get no pixels and come out
    // clear. The column map is worked out once: 5 source columns to 2 output columns gives 0, 0,
    // 0, 1, 1. The 64-bit product cannot overflow for wide pictures.
    RowReducer(int srcWidth, int srcHeight, int outWidth, int outHeight)
        : mSrcW(srcWidth),
          mSrcH(srcHeight),
          mOut(outWidth, outHeight),
          mSums(static_cast<size_t>(outWidth) * 4, 0.0),
          mCounts(static_cast<size_t>(outWidth), 0.0),
          mColumn(static_cast<size_t>(srcWidth)) {
        for (int x = 0; x < srcWidth; ++x)
            mColumn[static_cast<size_t>(x)] =
                static_cast<size_t>(std::min(outWidth - 1, static_cast<int>(int64_t{x} * outWidth / srcWidth)));
    }

    // Rows must come in order from the top. Sums build up while rows fall on the same output row
    // and are written out when the next one begins; rows beyond the source height are ignored.
    void addRow(const uint8_t* rgba) {
        if (mRow >= mSrcH) return;
        const int outRow = std::min(mOut.height() - 1, static_cast<int>(int64_t{mRow} * mOut.height() / mSrcH));
        if (outRow != mOutRow) flush();
        mOutRow = outRow;
        for (int x = 0; x < mSrcW; ++x) {
            const uint8_t* p = rgba + static_cast<size_t>(x) * 4;
            const size_t o = mColumn[static_cast<size_t>(x)];
            const double a = p[3];
            mSums[o * 4] += p[0] * a;
            mSums[o * 4 + 1] += p[1] * a;
            mSums[o * 4 + 2] += p[2] * a;
            mSums[o * 4 + 3] += a;
            mCounts[o] += 1;
        }
        ++mRow;
    }

    // Writes the last output row, which no later row would push out, and moves the bitmap away, so
    // the reducer is spent afterwards.
    Bitmap finish() {
        flush();
        return std::move(mOut);
    }

private:
    void flush() {
        // Nothing has been gathered yet, or it has already been written.
        if (mOutRow < 0) return;
        std::vector<uint8_t>& out = mOut.rgba();
        for (size_t x = 0; x < mCounts.size(); ++x) {
            // Colour is divided by the sum of alpha, alpha by the number of pixels. An opaque red
            // pixel and a clear green one give red 255, green 0 and alpha 128, not a muddy mix.
            const double n = mCounts[x], a = mSums[x * 4 + 3];
            const size_t o = (static_cast<size_t>(mOutRow) * mCounts.size() + x) * 4;
            for (size_t c = 0; c < 3; ++c)
                out[o + c] = static_cast<uint8_t>(a > 0 ? std::clamp(mSums[x * 4 + c] / a + 0.5, 0.0, 255.0) : 0);
            out[o + 3] = static_cast<uint8_t>(n > 0 ? std::clamp(a / n + 0.5, 0.0, 255.0) : 0);
        }
        std::fill(mSums.begin(), mSums.end(), 0.0);
        std::fill(mCounts.begin(), mCounts.end(), 0.0);
        mOutRow = -1;
    }

    int mSrcW, mSrcH;
    Bitmap mOut;
    std::vector<double> mSums;
    std::vector<double> mCounts;
    std::vector<size_t> mColumn;
    int mRow = 0;
    int mOutRow = -1;
};

// ---- PNG: the progressive reader, one row at a time.

struct PngRead {
    std::span<const uint8_t> bytes;
    size_t at = 0;
    std::string error;
};

void pngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    // Compares with what is left, as at + n could wrap around; png_error does not return, so the
    // copy runs only with enough bytes.
    if (r->bytes.size() - r->at < n) png_error(png, "the file ends early");
    std::memcpy(out, r->bytes.data() + r->at, n);
    r->at += n;
}

// libpng requires that its error handler does not return. The text is saved first, then control
// jumps to the setjmp in decodePngRows().
void pngError(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    r->error = message ? message : "damaged";
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Everything that longjmp may cross lives in the caller, created before setjmp.
struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t> row;
    std::vector<uint8_t> whole;
    std::optional<RowReducer> reducer;
    // Runs when decodePng() returns, also after a jump, and frees whichever of the two structures
    // were made.
    ~PngState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// An error in any libpng call below comes back through setjmp as a second, nonzero return. Locals
// that need a destructor must not be added here, because the jump would skip them.
bool decodePngRows(std::span<const uint8_t> bytes, int w, int h, int outW, int outH, PngState& s, PngRead& r,
                   std::optional<Bitmap>& result) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_read_fn(s.png, &r, pngRead);
    // The buffers are sized from w and h, so libpng is told to refuse a header that claims more.
    png_set_user_limits(s.png, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h));
    png_read_info(s.png, s.info);
    // These steps bring every colour type to 8-bit RGBA: palettes, low-depth grey and transparency
    // entries are expanded, 16-bit samples cut to 8, grey spread to three channels, and alpha 255
    // added where there is none. They must be set before png_read_update_info(), which works out
    // the resulting row layout.
    png_set_expand(s.png);
    png_set_strip_16(s.png);
    png_set_gray_to_rgb(s.png);
    png_set_add_alpha(s.png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    // Each row is written to a buffer of w * 4 bytes; another row size would overrun it or leave
    // part of it unfilled.
    if (png_get_rowbytes(s.png, s.info) != static_cast<size_t>(w) * 4) png_error(s.png, "unexpected row layout");
    s.reducer.emplace(w, h, outW, outH);
    if (passes > 1) {
        // Interlaced rows arrive in several passes: the whole picture first, then reduced.
        s.whole.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        // Every pass gets the same buffer, because a pass fills in only some pixels and leaves the
        // others as earlier passes set them.
        for (int p = 0; p < passes; ++p)
            for (int y = 0; y < h; ++y)
                png_read_row(s.png, s.whole.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4, nullptr);
        for (int y = 0; y < h; ++y)
            s.reducer->addRow(s.whole.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4);
    } else {
        s.row.resize(static_cast<size_t>(w) * 4);
        for (int y = 0; y < h; ++y) {
            png_read_row(s.png, s.row.data(), nullptr);
            s.reducer->addRow(s.row.data());
        }
    }
    // Reads the chunks after the pixels too, so an error there also fails the picture before the
    // result is set.
    png_read_end(s.png, nullptr);
    result = s.reducer->finish();
    (void)bytes;
    return true;
}

std::optional<Bitmap> decodePng(std::span<const uint8_t> bytes, int w, int h, int outW, int outH, std::string* error) {
    // Declared before the state so that it outlives the PNG structure, which keeps pointers to it.
    PngRead r{bytes, 0, {}};
    PngState s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, pngError, pngWarning);
    if (!s.png) return fail(error, "out of memory"), std::nullopt;
    s.info = png_create_info_struct(s.png);
    if (!s.info) return fail(error, "out of memory"), std::nullopt;
    std::optional<Bitmap> result;
    if (!decodePngRows(bytes, w, h, outW, outH, s, r, result)) {
        fail(error, "damaged PNG: " + r.error);
        return std::nullopt;
    }
    return result;
}

// ---- JPEG: libjpeg-turbo, at the smallest scale that still covers the target.

struct JpegError {
    // Must stay the first member: jpegExit() gets a pointer to it and casts that to the whole
    // JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect this handler to return; it formats the message and jumps to the setjmp
// in decodeJpegRows().
void jpegExit(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, e->message);
    std::longjmp(e->jump, 1);
}

void jpegMessage(j_common_ptr, int) {}

struct JpegState {
    jpeg_decompress_struct info{};
    JpegError error{};
    // Set once the decompressor exists, so that the destructor does not destroy one whose creation
    // failed.
    bool created = false;
    std::vector<uint8_t> row;
    std::optional<RowReducer> reducer;
    ~JpegState() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

bool decodeJpegRows(std::span<const uint8_t> bytes, int outW, int outH, JpegState& s, std::optional<Bitmap>& result) {
    if (setjmp(s.error.jump)) return false;
    jpeg_create_decompress(&s.info);
    s.created = true;
    jpeg_mem_src(&s.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&s.info, TRUE) != JPEG_HEADER_OK) return false;
    const unsigned w = s.info.image_width, h = s.info.image_height;
    // Finds the largest of 1, 2, 4 and 8 at which the decoded picture, rounded up, still covers
    // the target. For 4000 by 3000 and a target of 900 by 675 it stops at 4, as 1000 by 750 covers
    // it and 500 by 375 does not. The reducer does the rest.
    unsigned denom = 1;
    while (denom < 8 && (w + denom * 2 - 1) / (denom * 2) >= static_cast<unsigned>(outW) &&
           (h + denom * 2 - 1) / (denom * 2) >= static_cast<unsigned>(outH))
        denom *= 2;
    s.info.scale_num = 1;
    s.info.scale_denom = denom;
    // Gives four bytes a pixel with alpha 255, the layout that the reducer reads.
    s.info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&s.info);
    const int dw = static_cast<int>(s.info.output_width), dh = static_cast<int>(s.info.output_height);
    if (s.info.output_components != 4 || dw <= 0 || dh <= 0) return false;
    // The decoded size is the reducer's source here, and the output is held to it so that nothing
    // is enlarged.
    s.reducer.emplace(dw, dh, std::min(outW, dw), std::min(outH, dh));
    s.row.resize(static_cast<size_t>(dw) * 4);
    while (s.info.output_scanline < s.info.output_height) {
        JSAMPROW rows[1] = {s.row.data()};
        if (jpeg_read_scanlines(&s.info, rows, 1) != 1) return false;
        s.reducer->addRow(s.row.data());
    }
    jpeg_finish_decompress(&s.info);
    // Corrupt data is only a warning to libjpeg; here it is a damaged picture.
    if (s.error.mgr.num_warnings > 0) return false;
    result = s.reducer->finish();
    return true;
}

std::optional<Bitmap> decodeJpeg(std::span<const uint8_t> bytes, int outW, int outH, std::string* error) {
    JpegState s;
    // The error handlers must be in place before the decompressor is created, since creating it
    // can already report an error.
    s.info.err = jpeg_std_error(&s.error.mgr);
    s.error.mgr.error_exit = jpegExit;
    s.error.mgr.emit_message = jpegMessage;
    // Serves the failures that return false without passing through jpegExit(), which would
    // overwrite it.
    std::strcpy(s.error.message, "damaged data");
    std::optional<Bitmap> result;
    if (!decodeJpegRows(bytes, outW, outH, s, result)) {
        fail(error, std::string("damaged JPEG: ") + s.error.message);
        return std::nullopt;
    }
    return result;
}

// ---- GIF: giflib, the first frame over the logical screen.

struct GifRead {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

int gifRead(GifFileType* gif, GifByteType* out, int n) {
    auto* r = static_cast<GifRead*>(gif->UserData);
    // Near the end this gives fewer bytes than asked for, and giflib takes the short count as a
    // read error.
    const size_t take = std::min(static_cast<size_t>(std::max(n, 0)), r->bytes.size() - r->at);
    std::memcpy(out, r->bytes.data() + r->at, take);
    r->at += take;
    return static_cast<int>(take);
}

std::optional<Bitmap> decodeGif(std::span<const uint8_t> bytes, int outW, int outH, std::string* error) {
    GifRead r{bytes, 0};
    int code = 0;
    GifFileType* gif = DGifOpen(&r, gifRead, &code);
    if (!gif) return fail(error, std::string("damaged GIF: ") + GifErrorString(code)), std::nullopt;
    struct Closer {
        GifFileType* g;
        ~Closer() { DGifCloseFile(g, nullptr); }
    } closer{gif};
    const int sw = gif->SWidth, sh = gif->SHeight;
    // No colour index is negative, so -1 means that no pixel is transparent.
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int kind = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &kind, &block) == GIF_ERROR) break;
            // The first byte of a block is its length and the data follow it, hence block + 1.
            if (kind == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                GraphicsControlBlock gcb;
                if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
            }
            // The remaining blocks of an extension must be read before the next record; block
            // becomes null at their end.
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return fail(error, "damaged GIF"), std::nullopt;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) break;
        if (DGifGetImageDesc(gif) == GIF_ERROR) break;
        const GifImageDesc& d = gif->Image;
        // The row loop below writes at d.Left + x and relies on this test to stay inside a row of
        // the screen's width.
        if (d.Width <= 0 || d.Height <= 0 || d.Left < 0 || d.Top < 0 || d.Left + d.Width > sw || d.Top + d.Height > sh)
            return fail(error, "a GIF frame outside its screen"), std::nullopt;
        // A frame's own colours take precedence over those of the whole file.
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (!map || !map->Colors) return fail(error, "a GIF without colours"), std::nullopt;
        // The frame's colour indices, one byte a pixel; rows in interlaced order when so.
        std::vector<GifByteType> indices(static_cast<size_t>(d.Width) * static_cast<size_t>(d.Height));
        std::vector<int> order(static_cast<size_t>(d.Height));
        if (d.Interlace) {
            // Stored lines come in four passes. For a height of 10 the order is 0, 8, then 4, then
            // 2, 6, then 1, 3, 5, 7, 9, which names each row once.
            size_t i = 0;
            for (const auto& [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
                for (int y = start; y < d.Height; y += step) order[i++] = y;
        } else {
            for (int y = 0; y < d.Height; ++y) order[static_cast<size_t>(y)] = y;
        }
        for (int i = 0; i < d.Height; ++i) {
            GifByteType* line =
                indices.data() + static_cast<size_t>(order[static_cast<size_t>(i)]) * static_cast<size_t>(d.Width);
            if (DGifGetLine(gif, line, d.Width) == GIF_ERROR) return fail(error, "damaged GIF data"), std::nullopt;
        }
        // Reduces the whole screen, not just the frame, to agree with the dimensions that size()
        // reports.
        RowReducer reducer(sw, sh, std::min(outW, sw), std::min(outH, sh));
        std::vector<uint8_t> row(static_cast<size_t>(sw) * 4);
        for (int y = 0; y < sh; ++y) {
            // Pixels outside the frame or skipped as transparent stay clear because each row
            // starts from zero.
            std::fill(row.begin(), row.end(), uint8_t{0});
            if (y >= d.Top && y < d.Top + d.Height) {
                const GifByteType* src = indices.data() + static_cast<size_t>(y - d.Top) * static_cast<size_t>(d.Width);
                for (int x = 0; x < d.Width; ++x) {
                    const int c = src[x];
                    // An index beyond the colour table is left clear too, which keeps the lookups
                    // below within the table.
                    if (c == transparent || c >= map->ColorCount) continue;
                    uint8_t* p = row.data() + static_cast<size_t>(d.Left + x) * 4;
                    p[0] = map->Colors[c].Red;
                    p[1] = map->Colors[c].Green;
                    p[2] = map->Colors[c].Blue;
                    p[3] = 255;
                }
            }
            reducer.addRow(row.data());
        }
        return reducer.finish();
    }
    fail(error, std::string("damaged GIF: ") + GifErrorString(gif->Error));
    return std::nullopt;
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

// Looks only at the first bytes and tests the length before each comparison, so short or empty
// input is Unknown.
PictureCodec::Format PictureCodec::sniff(std::span<const uint8_t> b) {
    if (b.size() >= 8 && std::equal(std::begin(kPngSignature), std::end(kPngSignature), b.begin())) return Format::Png;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return Format::Jpeg;
    if (b.size() >= 6 && std::memcmp(b.data(), "GIF8", 4) == 0 && (b[4] == '7' || b[4] == '9') && b[5] == 'a')
        return Format::Gif;
    return Format::Unknown;
}

// Reads the dimensions from the header without decoding. A result can still hold zeros, which
// decode() turns away.
std::optional<std::pair<int, int>> PictureCodec::size(std::span<const uint8_t> b) {
    switch (sniff(b)) {
        case Format::Png:
            // The header chunk comes first: its name stands at byte 12, the width at 16 and the
            // height at 20, so 24 bytes are enough.
            if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
            // Larger values would not fit the int that is returned.
            if (be32(b, 16) > 0x7FFFFFFF || be32(b, 20) > 0x7FFFFFFF) return std::nullopt;
            return std::make_pair(static_cast<int>(be32(b, 16)), static_cast<int>(be32(b, 20)));
        case Format::Gif:
            if (b.size() < 10) return std::nullopt;
            // GIF stores the low byte first: 0x40, 0x01 is 320.
            return std::make_pair(b[6] | (b[7] << 8), b[8] | (b[9] << 8));
        case Format::Jpeg: {
            // The first start-of-frame marker among the segments.
            size_t at = 2;
            while (at + 4 <= b.size()) {
                if (b[at] != 0xFF) return std::nullopt;
                const uint8_t marker = b[at + 1];
                // A marker may be preceded by extra 0xFF bytes, so step one byte and look again.
                if (marker == 0xFF) {
                    ++at;
                    continue;
                }
                const size_t length = (size_t{b[at + 2]} << 8) | b[at + 3];
                // The markers left out lie in the same range but do not start a frame: C4 holds
                // Huffman tables, C8 is reserved and CC holds arithmetic coding settings.
                const bool frame =
                    marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
                if (frame) {
                    // The segment holds its length (2 bytes), the precision (1), the height (2)
                    // and the width (2), which makes the minimum of 7.
                    if (at + 9 > b.size() || length < 7) return std::nullopt;
                    return std::make_pair((b[at + 7] << 8) | b[at + 8], (b[at + 5] << 8) | b[at + 6]);
                }
                // Once the scan or the end of the image is reached no frame header was found. A
                // length counts its own two bytes, so less than 2 is damage.
                if (marker == 0xD9 || marker == 0xDA || length < 2) return std::nullopt;
                // Skips the marker and its segment: from 2, a length of 16 leads to 20.
                at += 2 + length;
            }
            return std::nullopt;
        }
        case Format::Unknown: break;
    }
    return std::nullopt;
}

bool PictureCodec::isComplete(std::span<const uint8_t> b) {
    switch (sniff(b)) {
        case Format::Png: {
            // The end chunk: length 0, "IEND" and its CRC, within the last bytes.
            static const uint8_t kEnd[8] = {0, 0, 0, 0, 'I', 'E', 'N', 'D'};
            if (b.size() < 8 + 12) return false;
            // Up to 52 bytes may follow the 12-byte end chunk before it falls outside this window.
            const auto tail = b.subspan(b.size() - std::min<size_t>(b.size(), 64));
            return std::search(tail.begin(), tail.end(), std::begin(kEnd), std::end(kEnd)) != tail.end() &&
                   std::search(tail.begin(), tail.end(), std::begin(kEnd), std::end(kEnd)) + 12 <= tail.end();
        }
        case Format::Jpeg: {
            // The end-of-image marker appears nowhere else: the entropy data stuffs its 0xFF bytes.
            const auto tail = b.subspan(b.size() - std::min<size_t>(b.size(), 4096));
            // Searches backwards, as the marker is normally last. The index stops at 1, so i - 1
            // stays valid.
            for (size_t i = tail.size(); i-- > 1;)
                if (tail[i - 1] == 0xFF && tail[i] == 0xD9) return true;
            return false;
        }
        // The trailer must be the very last byte; sniff() has made sure that there is one.
        case Format::Gif: return b.back() == 0x3B;
        case Format::Unknown: break;
    }
    return false;
}

// Without a positive box the full size is kept, and a picture is not enlarged. For 4000 by 3000 in
// a box of 1000 by 1000, fitting uses the smaller scale and gives 1000 by 750; covering uses the
// larger and gives 1333 by 1000. The clamp keeps a thin side at 1: 1000 by 1 in 100 by 100 becomes
// 100 by 1.
std::pair<int, int> PictureCodec::targetSize(int width, int height, const Options& o) {
    if (o.fitWidth <= 0 || o.fitHeight <= 0 || width <= 0 || height <= 0) return {width, height};
    const double sx = static_cast<double>(o.fitWidth) / width, sy = static_cast<double>(o.fitHeight) / height;
    const double scale = o.cover ? std::max(sx, sy) : std::min(sx, sy);
    if (scale >= 1) return {width, height};
    return {std::clamp(static_cast<int>(width * scale + 0.5), 1, width),
            std::clamp(static_cast<int>(height * scale + 0.5), 1, height)};
}

// All the checks come before the decoders, so no pixel memory is taken for a picture that is too
// large or cut short.
std::optional<Bitmap> PictureCodec::decode(std::span<const uint8_t> bytes, const Options& options, std::string* error) {
    const Format format = sniff(bytes);
    if (format == Format::Unknown) return fail(error, "not a PNG, JPEG or GIF picture"), std::nullopt;
    const auto dims = size(bytes);
    if (!dims || dims->first <= 0 || dims->second <= 0) return fail(error, "no picture size"), std::nullopt;
    if (dims->first > options.maxSide || dims->second > options.maxSide)
        return fail(error, "a picture larger than " + std::to_string(options.maxSide) + " a side"), std::nullopt;
    if (!isComplete(bytes)) return fail(error, "the picture's file ends early"), std::nullopt;
    const auto [outW, outH] = targetSize(dims->first, dims->second, options);
    switch (format) {
        case Format::Png: return decodePng(bytes, dims->first, dims->second, outW, outH, error);
        case Format::Jpeg: return decodeJpeg(bytes, outW, outH, error);
        case Format::Gif: return decodeGif(bytes, outW, outH, error);
        case Format::Unknown: break;
    }
    return std::nullopt;
}

// The quality is held to 1..100. JPEG has no alpha, so clear pixels are stored with whatever
// colour they carry.
std::vector<uint8_t> PictureCodec::encodeJpeg(const Bitmap& bitmap, int quality) {
    if (bitmap.empty()) return {};
    // Our own pixels: the only error left is running out of memory, which ends the process.
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // Starting from null, libjpeg allocates the buffer itself and may replace it as it grows; it
    // belongs to this function, which frees it with free().
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(bitmap.width());
    info.image_height = static_cast<JDIMENSION>(bitmap.height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    // Needs the input colour space set above, and resets the settings, so the quality must come
    // after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(bitmap.width()) * 4;
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is not const; it only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(bitmap.rgba().data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The pointer and the size are final only after jpeg_finish_compress().
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// Uses a fixed palette of six levels for each of red, green and blue, without dithering, and one
// clear index. Half-transparent pixels become either opaque or clear.
std::vector<uint8_t> PictureCodec::encodeGif(const Bitmap& bitmap) {
    if (bitmap.empty()) return {};
    constexpr int kClear = 255;
    std::vector<uint8_t> out;
    int code = 0;
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* g, const GifByteType* data, int n) {
            auto* o = static_cast<std::vector<uint8_t>*>(g->UserData);
            // Appends whatever giflib writes to out, which must therefore outlive gif.
            o->insert(o->end(), data, data + n);
            return n;
        },
        &code);
    if (!gif) return {};
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i) {
        // Index r * 36 + g * 6 + b stands for levels 0 to 5, times 51. Index 100 is 2, 4, 4, thus
        // 102, 204, 204. Entries from 216 on repeat the last colour, as a map needs a power of two
        // in size.
        const int v = std::min(i, 215);
        map->Colors[i] = GifColorType{static_cast<GifByteType>(v / 36 * 51), static_cast<GifByteType>(v / 6 % 6 * 51),
                                      static_cast<GifByteType>(v % 6 * 51)};
    }
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.TransparentColor = kClear;
    GifByteType extension[4];
    EGifGCBToExtension(&gcb, extension);
    const int w = bitmap.width(), h = bitmap.height();
    // Transparency needs the GIF89a form, and the version goes out with the screen description, so
    // it is chosen before that.
    EGifSetGifVersion(gif, true);
    // The order is that of the file, with the transparency ahead of the image it applies to; the
    // first failure skips the rest.
    bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK &&
              EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    std::vector<GifByteType> line(static_cast<size_t>(w));
    // Rounds to the nearest level: 25 gives 0, 26 gives 1, 128 gives 3 and 230 or more gives 5.
    auto level = [](uint8_t c) { return (c + 25) / 51; };
    for (int y = 0; ok && y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p =
                bitmap.rgba().data() + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            // The highest colour index is 5 * 36 + 5 * 6 + 5 = 215, so no colour can collide with
            // the clear index.
            line[static_cast<size_t>(x)] =
                static_cast<GifByteType>(p[3] < 128 ? kClear : level(p[0]) * 36 + level(p[1]) * 6 + level(p[2]));
        }
        ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
    }
    GifFreeMapObject(map);
    // Closing writes the trailer and releases gif, so it runs after a failure too and must come
    // before out is returned.
    if (EGifCloseFile(gif, &code) != GIF_OK) ok = false;
    return ok ? out : std::vector<uint8_t>();
}

}  // namespace rt
