// SPDX-License-Identifier: MIT
#include "editor/render/reduced_decode.h"

#include "editor/render/image_cache.h"
#include "editor/render/jpeg_frame.h"

#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <png.h>
#include <span>
#include <vector>

namespace quorvia {
namespace {

// A progressive JPEG's decoder keeps the whole picture's coefficients whatever size it draws
// at; it may take what a picture within the whole-decode limits may take for its pixels.
constexpr long long kMaxProgressiveJpegBytes = kMaxImagePixels * 4;

// The bytes libpng reads from, and the message of the error that stopped it.
struct PngSource {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;
    std::string error;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->offset)
        png_error(png, "the image data ends early");
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

[[noreturn]] void failPng(png_structp png, png_const_charp message) {
    static_cast<PngSource*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

// Which source columns a row of samples holds: `count` of them, from `first`, `step` apart.
struct SampleColumns {
    int first = 0;
    int step = 1;
    int count = 0;
};

// Sums premultiplied source pixels into the output pixel whose box holds them, one output row
// at a time: the memory is the output and one row of sums. Rows come in order, though not
// necessarily every row; an output row no sample fell in repeats the one above it.
class BoxReducer {
public:
    BoxReducer(QSize source, SampleColumns columns, QImage& out)
        : source_(source), columns_(columns), out_(out) {
        const int width = out.width();
        column_.resize(static_cast<std::size_t>(columns.count));
        columnCount_.assign(static_cast<std::size_t>(width), 0);
        for (int i = 0; i < columns.count; ++i) {
            const long long x = columns.first + static_cast<long long>(i) * columns.step;
            const int to = static_cast<int>(x * width / source.width());
            column_[static_cast<std::size_t>(i)] = to;
            ++columnCount_[static_cast<std::size_t>(to)];
        }
        sums_.assign(static_cast<std::size_t>(width) * 4, 0);
    }

    // The samples of source row `y` as 8-bit RGBA, straight alpha.
    void addRow(const unsigned char* rgba, int y) {
        const int outY =
            static_cast<int>(static_cast<long long>(y) * out_.height() / source_.height());
        if (outY != currentRow_) {
            flush();
            currentRow_ = outY;
        }
        ++rowsInBox_;
        for (int i = 0; i < columns_.count; ++i, rgba += 4) {
            const unsigned alpha = rgba[3];
            std::uint64_t* sum = &sums_[static_cast<std::size_t>(column_[i]) * 4];
            if (alpha == 255) { // the common case needs no premultiplying
                sum[0] += rgba[0];
                sum[1] += rgba[1];
                sum[2] += rgba[2];
            } else {
                for (int c = 0; c < 3; ++c)
                    sum[c] += (rgba[c] * alpha + 127) / 255;
            }
            sum[3] += alpha;
        }
    }

    // Writes the last row of boxes, and repeats it down to the bottom.
    void finish() {
        flush();
        for (int y = written_ + 1; y < out_.height(); ++y)
            copyRow(written_, y);
    }

private:
    void flush() {
        if (currentRow_ < 0 || rowsInBox_ == 0)
            return;
        auto* line = reinterpret_cast<QRgb*>(out_.scanLine(currentRow_));
        for (int x = 0; x < out_.width(); ++x) {
            const std::uint64_t count =
                static_cast<std::uint64_t>(columnCount_[static_cast<std::size_t>(x)]) * rowsInBox_;
            if (count == 0) { // no sample in this box: the one to its left stands in
                line[x] = x > 0 ? line[x - 1] : 0;
                continue;
            }
            const std::uint64_t* sum = &sums_[static_cast<std::size_t>(x) * 4];
            auto mean = [&](int c) { return static_cast<int>((sum[c] + count / 2) / count); };
            line[x] = qRgba(mean(0), mean(1), mean(2), mean(3));
        }
        for (int y = written_ + 1; y < currentRow_; ++y)
            copyRow(written_ >= 0 ? written_ : currentRow_, y);
        written_ = currentRow_;
        std::fill(sums_.begin(), sums_.end(), 0);
        rowsInBox_ = 0;
    }

    // Row `from` into row `to`; with no row to copy, a transparent one.
    void copyRow(int from, int to) {
        if (from < 0)
            std::memset(out_.scanLine(to), 0, static_cast<std::size_t>(out_.bytesPerLine()));
        else
            std::memcpy(out_.scanLine(to), out_.constScanLine(from),
                        static_cast<std::size_t>(out_.bytesPerLine()));
    }

    QSize source_;
    SampleColumns columns_;
    QImage& out_;
    std::vector<int> column_;
    std::vector<int> columnCount_;
    std::vector<std::uint64_t> sums_;
    int currentRow_ = -1;
    int rowsInBox_ = 0;
    int written_ = -1;
};

// Everything between setjmp and a longjmp from libpng lives outside this function, so nothing
// with a destructor is skipped when a corrupt picture stops the read. Returns false then.
bool readPngRows(png_structp png, png_infop info, QImage& out, std::vector<unsigned char>& row,
                 std::optional<BoxReducer>& reducer) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, kMaxSourceSide, kMaxSourceSide);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (static_cast<long long>(width) * height > kMaxSourcePixels)
        png_error(png, "the image is too large");
    // Every row arrives as 8-bit RGBA, whatever the stored kind.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        png_error(png, "the PNG pixel layout is not supported");

    const QSize source(static_cast<int>(width), static_cast<int>(height));
    out = QImage(reducedSize(source), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        png_error(png, "not enough memory for the picture");
    row.resize(static_cast<std::size_t>(width) * 4);
    if (png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
        reducer.emplace(source, SampleColumns{0, 1, source.width()}, out);
        for (int y = 0; y < source.height(); ++y) {
            png_read_row(png, row.data(), nullptr);
            reducer->addRow(row.data(), y);
        }
    } else {
        // An interlaced picture's rows only come together once all seven passes are read, which
        // would take the whole picture. Its last pass alone, every other row at full width (or,
        // one row high, the one before it), stands for it; the passes come in order, and libpng
        // hands back the rows of each in turn since it is not asked to put them together.
        const int pass = PNG_PASS_ROWS(height, 6) > 0 ? 6 : 5;
        reducer.emplace(source,
                        SampleColumns{static_cast<int>(PNG_PASS_START_COL(pass)),
                                      1 << PNG_PASS_COL_SHIFT(pass),
                                      static_cast<int>(PNG_PASS_COLS(width, pass))},
                        out);
        for (int p = 0; p <= pass; ++p) {
            if (PNG_PASS_COLS(width, p) == 0)
                continue;
            const auto rows = static_cast<int>(PNG_PASS_ROWS(height, p));
            for (int j = 0; j < rows; ++j) {
                png_read_row(png, row.data(), nullptr);
                if (p == pass)
                    reducer->addRow(row.data(), static_cast<int>(PNG_ROW_FROM_PASS_ROW(
                                                    static_cast<png_uint_32>(j), pass)));
            }
        }
    }
    reducer->finish();
    return true;
}

} // namespace

QSize reducedSize(QSize source) {
    const double scale =
        std::min(1.0, double(kReducedImageSide) / std::max(source.width(), source.height()));
    auto side = [&](int length) {
        return std::clamp(static_cast<int>(std::lround(length * scale)), 1, length);
    };
    return {side(source.width()), side(source.height())};
}

std::expected<QImage, std::string> decodePngReduced(const QByteArray& bytes) {
    PngSource source{reinterpret_cast<const unsigned char*>(bytes.constData()),
                     static_cast<std::size_t>(bytes.size()),
                     0,
                     {}};
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, failPng, ignorePngWarning);
    if (!png)
        return std::unexpected("the PNG reader could not start");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::unexpected("the PNG reader could not start");
    }
    png_set_read_fn(png, &source, readPngBytes);
    QImage out;
    std::vector<unsigned char> row;
    std::optional<BoxReducer> reducer;
    const bool read = readPngRows(png, info, out, row, reducer);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read)
        return std::unexpected(source.error.empty() ? "the PNG could not be read" : source.error);
    return out;
}

std::expected<QImage, std::string> decodeJpegReduced(const QByteArray& bytes, QImageReader& reader,
                                                     QSize source) {
    const auto frame =
        readJpegFrame(std::span(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size())));
    if (!frame)
        return std::unexpected("the JPEG header could not be read");
    if (frame->progressive && frame->coefficientBytes > kMaxProgressiveJpegBytes)
        return std::unexpected("a progressive JPEG this large cannot be shown");
    // The decoder shrinks each 8 × 8 block to n × n (n from 1 to 8) as it goes: the largest n
    // whose result fits the reduced bound. Asking for the rounded-down size keeps the decoder on
    // that n; it then trims at most a pixel.
    const int longest = std::max(source.width(), source.height());
    int eighths = 8;
    while (eighths > 1 && (static_cast<long long>(longest) * eighths + 7) / 8 > kReducedImageSide)
        --eighths;
    auto side = [&](int length) {
        return std::max(1, static_cast<int>(static_cast<long long>(length) * eighths / 8));
    };
    reader.setScaledSize(QSize(side(source.width()), side(source.height())));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::unexpected(reader.errorString().toStdString());
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace quorvia
