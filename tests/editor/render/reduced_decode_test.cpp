// SPDX-License-Identifier: MIT
#include "editor/render/image_cache.h"
#include "editor/render/jpeg_frame.h"
#include "tests/editor/render/image_test_support.h"

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <png.h>
#include <span>
#include <string>
#include <vector>

namespace quorvia {
namespace {

using testing::base64Url;
using testing::encoded;

// A PNG written a row at a time, so pictures far beyond the whole-decode limits stay cheap to
// make: `fill` writes row y in the stored layout (16-bit samples big-endian).
struct PngLayout {
    // Width and height in pixels; the defaults give 8-bit RGBA without interlacing.
    int width = 0;
    int height = 0;
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    bool interlaced = false;
    // Written as a PLTE chunk only when not empty.
    std::vector<png_color> palette;
    // Alpha for each palette entry, written as a tRNS chunk only when not empty.
    std::vector<png_byte> paletteAlpha;
};

// libpng's write callback: the io pointer is the QByteArray that png_set_write_fn was given, and
// every block of output is appended to it.
void appendPngBytes(png_structp png, png_bytep data, png_size_t size) {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Output goes straight into memory, so a flush has nothing to do.
void flushNothing(png_structp) {}

// Only plain data lives here, so a longjmp out of libpng skips no destructor.
bool writePngRows(png_structp png, png_infop info, const PngLayout& layout, QByteArray& out,
                  std::vector<png_byte>& row, const std::function<void(int, png_byte*)>& fill) {
    // With no error handler of its own, libpng longjmps back here on an error, and the write
    // reports failure.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, appendPngBytes, flushNothing);
    // The lowest compression level and no row filters keep writing tens of millions of pixels
    // quick.
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width),
                 static_cast<png_uint_32>(layout.height), layout.bitDepth, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
        png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
    if (!layout.paletteAlpha.empty())
        png_set_tRNS(png, info, layout.paletteAlpha.data(),
                     static_cast<int>(layout.paletteAlpha.size()), nullptr);
    // The header chunks have to be written before any row.
    png_write_info(png, info);
    // One row buffer sized by libpng: 20000 pixels of 8-bit RGBA take 80000 bytes, and 20000
    // pixels of 1-bit palette take 2500.
    row.resize(png_get_rowbytes(png, info));
    // For Adam7 this returns 7 passes, and libpng takes each whole row on every pass and keeps
    // only that pass's pixels; without interlacing there is one pass, so fill runs height × passes
    // times.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < layout.height; ++y) {
            fill(y, row.data());
            png_write_row(png, row.data());
        }
    png_write_end(png, nullptr);
    return true;
}

QByteArray writePng(const PngLayout& layout, const std::function<void(int, png_byte*)>& fill) {
    // Null error handlers leave libpng's defaults in place, and writePngRows catches them through
    // its setjmp.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    QByteArray out;
    std::vector<png_byte> row;
    const bool written = writePngRows(png, info, layout, out, row, fill);
    // The write structs are destroyed whether or not the write succeeded.
    png_destroy_write_struct(&png, &info);
    // A failed write fails the test, but the bytes written so far are still returned.
    EXPECT_TRUE(written);
    return out;
}

// Every pixel of a row the same `pixel` bytes, or `left` and `right` halves.
std::function<void(int, png_byte*)> halves(int width, std::vector<png_byte> left,
                                           std::vector<png_byte> right) {
    // The lambda captures by copy so it outlives the arguments. Each pixel is left.size() bytes,
    // and columns below width / 2 take left: with width 20000, columns 0..9999.
    return [=](int, png_byte* row) {
        const std::size_t size = left.size();
        for (int x = 0; x < width; ++x)
            std::copy_n((x < width / 2 ? left : right).data(), size, row + x * size);
    };
}

// The same JPEG with an EXIF block saying it is to be shown turned a quarter clockwise.
QByteArray turnedQuarter(QByteArray jpeg) {
    const QByteArray exif("Exif\0\0"
                          "MM\0*\0\0\0\x08"          // big-endian TIFF, first directory at 8
                          "\0\x01"                   // one entry:
                          "\x01\x12\0\x03\0\0\0\x01" // orientation, one short,
                          "\0\x06\0\0"               // 6: turn a quarter clockwise
                          "\0\0\0\0",                // no next directory
                          32);
    // A JPEG segment length counts its own two bytes, so 32 bytes of EXIF give 34.
    const int length = exif.size() + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
    // Inserting at offset 2 puts the APP1 segment right after the start-of-image marker, ahead of
    // everything else.
    return jpeg.insert(2, segment + exif);
}

// Like encoded, but with progressive scans switched on in the writer.
QByteArray progressiveJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// The low byte comes from the char cast, which keeps only the lowest 8 bits.
QByteArray bigEndian16(int value) {
    return QByteArray(1, static_cast<char>(value >> 8)) + QByteArray(1, static_cast<char>(value));
}

// A JPEG header alone, without tables or image data: a frame of `width` × `height` with three
// full-resolution components, then the start of a scan.
QByteArray jpegHeader(unsigned char frameMarker, int width, int height) {
    // Precision 8, then height and width, then the three components.
    QByteArray frame = QByteArray(1, 8) + bigEndian16(height) + bigEndian16(width) +
                       QByteArray("\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00", 10);
    const QByteArray scan("\x03\x01\x00\x02\x00\x03\x00\x00\x00\x00", 10);
    // Each segment length counts its own two bytes, hence the + 2.
    return QByteArray("\xFF\xD8\xFF", 3) + QByteArray(1, static_cast<char>(frameMarker)) +
           bigEndian16(frame.size() + 2) + frame + QByteArray("\xFF\xDA", 2) +
           bigEndian16(scan.size() + 2) + scan;
}

// The span points at the QByteArray's own bytes without copying them, so it must not outlive them.
std::span<const unsigned char> spanOf(const QByteArray& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

// An opaque picture whose columns from width / 2 onward take the right colour: with width 20000,
// columns 10000..19999.
QImage halvesPicture(int width, int height, QColor left, QColor right) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(left);
    for (int y = 0; y < height; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)) + width / 2, width - width / 2,
                    right.rgb());
    return image;
}

// Reads the raw stored value, which in Format_ARGB32_Premultiplied is premultiplied, unlike
// pixelColor, which returns it unpremultiplied.
QRgb storedPixel(const QImage& image, QPoint at) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(at.y()))[at.x()];
}

// The largest difference over the four channels.
int distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// A pixel position and its expected stored value, premultiplied by alpha.
struct Probe {
    QPoint at;
    QRgb premultiplied;
};

// Each PNG comes out with its wider side at 8192 and the other side in proportion, rounded: 300 ×
// 8192 / 20000 = 122.88 gives 123, and 50 × 8192 / 16500 = 24.8 gives 25. The JPEGs come out at
// 7500 × 75, three eighths of each side. Fully transparent pixels are expected as 0, since
// premultiplying zeroes every channel.
TEST(DecodeImageSource, DecodesPicturesBeyondTheWholeDecodeLimitsSmaller) {
    const QRgb teal = qRgb(0, 128, 128);
    const QRgb orange = qRgb(255, 160, 0);
    const std::vector<png_color> palette = {{0, 128, 128}, {255, 160, 0}, {255, 0, 0}};
    const std::vector<png_color> twoColours(palette.begin(), palette.begin() + 2);
    const struct {
        const char* name;
        std::string src;
        QSize size;
        std::vector<Probe> probes;
        int tolerance = 0;
    } cases[] = {
        {"RGBA wider than the side limit",
         base64Url("image/png", writePng({.width = 20000, .height = 300},
                                         halves(20000, {0, 128, 128, 255}, {255, 160, 0, 255}))),
         {8192, 123},
         {{{100, 60}, teal}, {{8000, 60}, orange}}},
        {"1-bit palette over the pixel limit",
         base64Url("image/png", writePng({.width = 20000,
                                          .height = 5001,
                                          .colourType = PNG_COLOR_TYPE_PALETTE,
                                          .bitDepth = 1,
                                          .palette = twoColours},
                                         [](int y, png_byte* row) {
                                             // 20000 one-bit pixels fill 2500 bytes. 0x00 picks
                                             // palette entry 0, teal, and 0xFF picks entry 1,
                                             // orange, so rows above 2500 are teal and the rest
                                             // orange.
                                             std::fill_n(row, 20000 / 8, y < 2500 ? 0x00 : 0xFF);
                                         })),
         {8192, 2048},
         {{{4000, 100}, teal}, {{4000, 2000}, orange}}},
        {"palette with a transparent entry",
         base64Url("image/png", writePng({.width = 17000,
                                          .height = 40,
                                          .colourType = PNG_COLOR_TYPE_PALETTE,
                                          .palette = palette,
                                          .paletteAlpha = {255, 255, 0}},
                                         halves(17000, {0}, {2}))),
         {8192, 19},
         {{{100, 10}, teal}, {{8000, 10}, 0}}},
        {"16-bit grey",
         base64Url(
             "image/png",
             writePng(
                 {.width = 20000, .height = 100, .colourType = PNG_COLOR_TYPE_GRAY, .bitDepth = 16},
                 halves(20000, {0x80, 0x80}, {0xFF, 0xFF}))),
         {8192, 41},
         {{{100, 20}, qRgb(128, 128, 128)}, {{8000, 20}, qRgb(255, 255, 255)}}},
        {"grey with alpha",
         base64Url("image/png",
                   writePng({.width = 16500, .height = 50, .colourType = PNG_COLOR_TYPE_GRAY_ALPHA},
                            halves(16500, {200, 255}, {200, 0}))),
         {8192, 25},
         {{{100, 10}, qRgb(200, 200, 200)}, {{8000, 10}, 0}}},
        {"16-bit RGB",
         base64Url(
             "image/png",
             writePng(
                 {.width = 17000, .height = 40, .colourType = PNG_COLOR_TYPE_RGB, .bitDepth = 16},
                 halves(17000, {0, 0, 0x80, 0x80, 0x80, 0x80}, {0xFF, 0xFF, 0xA0, 0xA0, 0, 0}))),
         {8192, 19},
         {{{100, 10}, teal}, {{8000, 10}, orange}}},
        // Transparent red between opaque teal columns, two to a box: the red must not show in
        // the mix.
        {
            "alpha averaged without bleeding colour",
            base64Url(
                "image/png",
                writePng({.width = 32768, .height = 20},
                         [](int, png_byte* row) {
                             // Even columns are opaque teal and odd ones are fully transparent
                             // red; 32768 columns are reduced to 8192, four to each output pixel.
                             for (int x = 0; x < 32768; ++x) {
                                 // Averaging the premultiplied values gives alpha of about 128 and
                                 // colour (0, 64, 64). Averaging unpremultiplied colour would let
                                 // the transparent red raise the red channel.
                                 const png_byte pixel[2][4] = {{0, 128, 128, 255}, {255, 0, 0, 0}};
                                 std::copy_n(pixel[x % 2], 4, row + x * 4);
                             }
                         })),
            {8192, 5},
            {{{0, 0}, qRgba(0, 64, 64, 128)}, {{4096, 4}, qRgba(0, 64, 64, 128)}}},
        {"a thin strip keeps a pixel of height",
         base64Url("image/png", writePng({.width = 60000, .height = 2},
                                         halves(60000, {0, 128, 128, 255}, {255, 160, 0, 255}))),
         {8192, 1},
         {{{100, 0}, teal}, {{8000, 0}, orange}}},
        {"interlaced",
         base64Url("image/png", writePng({.width = 17000, .height = 40, .interlaced = true},
                                         halves(17000, {0, 128, 128, 255}, {255, 160, 0, 255}))),
         {8192, 19},
         {{{100, 10}, teal}, {{8000, 10}, orange}}},
        // The last pass holds fewer rows than come out: the gaps repeat the row above.
        {"interlaced with fewer sampled rows than output rows",
         base64Url("image/png", writePng({.width = 11000,
                                          .height = 9200,
                                          .colourType = PNG_COLOR_TYPE_PALETTE,
                                          .bitDepth = 1,
                                          .interlaced = true,
                                          .palette = twoColours},
                                         [](int y, png_byte* row) {
                                             // 11000 one-bit pixels fill 1375 bytes; rows above
                                             // 4600 are teal and the rest orange.
                                             std::fill_n(row, 11000 / 8, y < 4600 ? 0x00 : 0xFF);
                                         })),
         {8192, 6851},
         // Rows 1 and 2999 and 3501 are gaps.
         {{{4000, 0}, teal},
          {{4000, 1}, teal},
          {{4000, 2999}, teal},
          {{4000, 3501}, orange},
          {{4000, 6850}, orange}}},
        {"JPEG wider than the side limit",
         base64Url("image/jpeg",
                   encoded(halvesPicture(20000, 200, QColor(teal), QColor(orange)), "jpeg")),
         {7500, 75},
         {{{100, 30}, teal}, {{7400, 30}, orange}},
         6},
        {"JPEG turned by its EXIF orientation",
         base64Url("image/jpeg",
                   turnedQuarter(
                       encoded(halvesPicture(20000, 200, QColor(teal), QColor(orange)), "jpeg"))),
         {75, 7500},
         {{{30, 100}, teal}, {{30, 7400}, orange}},
         6},
        {"progressive JPEG whose blocks fit the bound",
         base64Url("image/jpeg",
                   progressiveJpeg(halvesPicture(20000, 200, QColor(teal), QColor(orange)))),
         {7500, 75},
         {{{100, 30}, teal}, {{7400, 30}, orange}},
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // decodeImageSource reads the data URL and returns either the picture or an error message.
        const auto image = decodeImageSource(c.src);
        ASSERT_TRUE(image.has_value()) << image.error();
        EXPECT_EQ(image->size(), c.size);
        // Whatever the source format, the result is stored premultiplied.
        EXPECT_EQ(image->format(), QImage::Format_ARGB32_Premultiplied);
        for (const Probe& probe : c.probes)
            EXPECT_LE(distance(storedPixel(*image, probe.at), probe.premultiplied), c.tolerance)
                << "at " << probe.at.x() << "," << probe.at.y() << ": " << std::hex
                << storedPixel(*image, probe.at);
    }
}

TEST(DecodeImageSource, BigPicturesThatCannotBeReadFail) {
    const QByteArray big = writePng({.width = 20000, .height = 300},
                                    halves(20000, {0, 128, 128, 255}, {255, 160, 0, 255}));
    QByteArray corrupt = big;
    // Inverting the middle byte damages the compressed pixel data, which is nearly all of the
    // file.
    corrupt[corrupt.size() / 2] = static_cast<char>(~corrupt[corrupt.size() / 2]);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"truncated", big.left(big.size() / 2)},
        {"corrupt", corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decodeImageSource(base64Url("image/png", c.bytes));
        ASSERT_FALSE(image.has_value());
        // A failed decode has to explain itself with a message.
        EXPECT_FALSE(image.error().empty());
    }
}

// A progressive JPEG's decoder holds every block of the picture whatever size it draws at: one
// too big for that is refused from its header, before any decoding.
TEST(DecodeImageSource, ProgressiveJpegsTooBigToHoldAreRefusedUnread) {
    // Only a 30000 × 30000 progressive header is given, with no image data; the refusal must come
    // from the header and name the progressive kind.
    const auto refused = decodeImageSource(base64Url("image/jpeg", jpegHeader(0xC2, 30000, 30000)));
    ASSERT_FALSE(refused.has_value());
    EXPECT_NE(refused.error().find("progressive"), std::string::npos) << refused.error();
}

// coefficientBytes counts 8 × 8 blocks of 64 two-byte coefficients, 128 bytes each. A width of 17
// needs 3 blocks across, rounded up from 17 / 8, so 3 components × 3 × 1 blocks × 128.
TEST(ReadJpegFrame, ReadsSizeKindAndBlockMemoryFromTheHeader) {
    const QImage picture = halvesPicture(16, 8, Qt::white, Qt::black);
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<JpegFrame> frame;
    } cases[] = {
        // 16 × 8 at full resolution: 2 × 1 blocks for each of three components.
        {"baseline", jpegHeader(0xC0, 16, 8), JpegFrame{16, 8, false, 3 * 2 * 128}},
        {"progressive", jpegHeader(0xC2, 17, 8), JpegFrame{17, 8, true, 3 * 3 * 128}},
        // Colour at half resolution both ways: 2 × 1 blocks of brightness, one of each colour.
        {"written by Qt, progressive", progressiveJpeg(picture), JpegFrame{16, 8, true, 4 * 128}},
        {"not a JPEG", QByteArray("\x89PNG\r\n\x1A\n", 8), std::nullopt},
        {"scan before any frame", QByteArray("\xFF\xD8\xFF\xDA\x00\x02", 6), std::nullopt},
        {"cut inside the frame", jpegHeader(0xC0, 16, 8).left(12), std::nullopt},
        {"no size", jpegHeader(0xC0, 0, 8), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frame = readJpegFrame(spanOf(c.bytes));
        ASSERT_EQ(frame.has_value(), c.frame.has_value());
        // A missing frame was already matched against the expected one, so there is nothing more
        // to compare.
        if (!frame)
            continue;
        EXPECT_EQ(frame->width, c.frame->width);
        EXPECT_EQ(frame->height, c.frame->height);
        EXPECT_EQ(frame->progressive, c.frame->progressive);
        EXPECT_EQ(frame->coefficientBytes, c.frame->coefficientBytes);
    }
}

} // namespace
} // namespace quorvia
