// SPDX-License-Identifier: MIT
#include "editor/render/drop_shadow.h"

#include "editor/render/paint_style.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace quorvia {
namespace {

// A Gaussian fades below 1/255 of its peak beyond this many sigmas.
constexpr double kSpreadSigmas = 3;
// Below this sigma the three-box approximation is too coarse and an exact kernel is cheap.
constexpr double kBoxBlurMinSigma = 2;
// A shadow is smooth on the scale of its sigma, so a wide one is computed on a coarser grid:
// the mask is reduced until its sigma is below twice this value, by at most kMaxReduction.
constexpr double kReducedSigma = 2;
constexpr int kMaxReduction = 16;
// Shapes are cut this many pixels outside the mask, past where their edges could reach it.
constexpr double kMaskMargin = 4;

// One box pass along rows: out[x] = mean of in[x + lo .. x + hi], zero outside.
void boxRows(const std::uint8_t* in, std::uint8_t* out, int width, int height, int stride, int lo,
             int hi) {
    const int size = hi - lo + 1;
    const std::uint64_t scale = (std::uint64_t{1} << 32) / static_cast<std::uint64_t>(size);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = in + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint8_t* dst = out + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint32_t sum = 0;
        for (int x = lo; x <= hi; ++x)
            if (x >= 0 && x < width)
                sum += row[x];
        for (int x = 0; x < width; ++x) {
            dst[x] = static_cast<std::uint8_t>((sum * scale + (std::uint64_t{1} << 31)) >> 32);
            const int enter = x + hi + 1;
            const int leave = x + lo;
            if (enter < width)
                sum += row[enter];
            if (leave >= 0 && leave < width)
                sum -= row[leave];
        }
    }
}

// One box pass along columns, walking rows in order so memory is read front to back.
void boxColumns(const std::uint8_t* in, std::uint8_t* out, int width, int height, int stride,
                int lo, int hi) {
    const int size = hi - lo + 1;
    const std::uint64_t scale = (std::uint64_t{1} << 32) / static_cast<std::uint64_t>(size);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(width), 0);
    auto row = [&](int y) { return in + static_cast<std::ptrdiff_t>(y) * stride; };
    for (int y = lo; y <= hi; ++y)
        if (y >= 0 && y < height)
            for (int x = 0; x < width; ++x)
                sums[static_cast<std::size_t>(x)] += row(y)[x];
    for (int y = 0; y < height; ++y) {
        std::uint8_t* dst = out + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x)
            dst[x] = static_cast<std::uint8_t>(
                (sums[static_cast<std::size_t>(x)] * scale + (std::uint64_t{1} << 31)) >> 32);
        const int enter = y + hi + 1;
        const int leave = y + lo;
        if (enter < height)
            for (int x = 0; x < width; ++x)
                sums[static_cast<std::size_t>(x)] += row(enter)[x];
        if (leave >= 0 && leave < height)
            for (int x = 0; x < width; ++x)
                sums[static_cast<std::size_t>(x)] -= row(leave)[x];
    }
}

// An exact Gaussian kernel, in 16-bit fixed point summing to 65536.
std::vector<std::uint32_t> gaussianKernel(double sigma, int radius) {
    std::vector<double> weights(static_cast<std::size_t>(2 * radius + 1));
    double total = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2 * sigma * sigma));
        weights[static_cast<std::size_t>(i + radius)] = w;
        total += w;
    }
    std::vector<std::uint32_t> kernel(weights.size());
    for (std::size_t i = 0; i < weights.size(); ++i)
        kernel[i] = static_cast<std::uint32_t>(std::lround(weights[i] / total * 65536));
    return kernel;
}

void kernelPass(const std::uint8_t* in, std::uint8_t* out, int width, int height, int stride,
                const std::vector<std::uint32_t>& kernel, bool alongRows) {
    const int radius = static_cast<int>(kernel.size() / 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t sum = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int sx = alongRows ? x + k : x;
                const int sy = alongRows ? y : y + k;
                if (sx >= 0 && sx < width && sy >= 0 && sy < height)
                    sum += kernel[static_cast<std::size_t>(k + radius)] *
                           in[static_cast<std::ptrdiff_t>(sy) * stride + sx];
            }
            out[static_cast<std::ptrdiff_t>(y) * stride + x] =
                static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (sum + 32768) >> 16));
        }
}

} // namespace

std::optional<ShadowStyle> shadowStyle(const Node& node) {
    if (!node.effects || !node.effects->dropShadow || !node.effects->dropShadow->enabled)
        return std::nullopt;
    const DropShadow& shadow = *node.effects->dropShadow;
    if (!std::isfinite(shadow.offsetX) || !std::isfinite(shadow.offsetY) ||
        !std::isfinite(shadow.blur))
        return std::nullopt;
    const auto colour = parseColour(shadow.color);
    if (!colour || colour->alpha() == 0)
        return std::nullopt;
    // A shadow right under its shape still shows through a see-through fill and at the edges.
    return ShadowStyle{*colour, shadow.offsetX, shadow.offsetY, std::max(0.0, shadow.blur)};
}

double shadowReachPixels(const DropShadow& shadow) {
    const double blur = std::isfinite(shadow.blur) ? std::max(0.0, shadow.blur) : 0;
    const double offset = std::max(std::isfinite(shadow.offsetX) ? std::fabs(shadow.offsetX) : 0,
                                   std::isfinite(shadow.offsetY) ? std::fabs(shadow.offsetY) : 0);
    return offset + kSpreadSigmas * blur / 2 + 1;
}

void blurAlpha(std::span<std::uint8_t> pixels, int width, int height, int stride, double sigma) {
    if (!(sigma > 0) || width <= 0 || height <= 0 || !std::isfinite(sigma))
        return;
    std::vector<std::uint8_t> scratch(pixels.size());
    std::uint8_t* a = pixels.data();
    std::uint8_t* b = scratch.data();
    if (sigma < kBoxBlurMinSigma) {
        const auto kernel =
            gaussianKernel(sigma, static_cast<int>(std::ceil(kSpreadSigmas * sigma)));
        kernelPass(a, b, width, height, stride, kernel, true);
        kernelPass(b, a, width, height, stride, kernel, false);
        return;
    }
    // Three boxes of width d approximate the Gaussian; an even d shifts the first two half a
    // pixel each way and widens the third, so the result stays centred.
    const int d =
        static_cast<int>(std::floor(sigma * 3 * std::sqrt(2 * std::numbers::pi) / 4 + 0.5));
    struct Box {
        int lo, hi;
    };
    std::array<Box, 3> boxes{};
    if (d % 2 == 1)
        boxes.fill(Box{-(d - 1) / 2, (d - 1) / 2});
    else
        boxes = {Box{-d / 2, d / 2 - 1}, Box{-d / 2 + 1, d / 2}, Box{-d / 2, d / 2}};
    for (const Box& box : boxes) {
        boxRows(a, b, width, height, stride, box.lo, box.hi);
        std::swap(a, b);
    }
    for (const Box& box : boxes) {
        boxColumns(a, b, width, height, stride, box.lo, box.hi);
        std::swap(a, b);
    }
    if (a != pixels.data())
        std::copy(scratch.begin(), scratch.end(), pixels.begin());
}

void castShadow(QPainter& painter, const QRectF& worldExtent, const ShadowStyle& shadow,
                QPoint anchor, const std::function<void(QPainter&, const QRectF&)>& paintShape) {
    const QTransform toDevice = painter.deviceTransform();
    const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const QRectF deviceArea(QPointF(0, 0), QSizeF(painter.window().size()) * ratio);
    const double sigma = shadow.blur / 2;
    const double spread = std::ceil(kSpreadSigmas * sigma) + 1;

    // Only the part of the shape whose shadow can land on the device matters.
    const QRectF shapeBox = toDevice.mapRect(worldExtent);
    const QRectF landing = deviceArea.translated(-shadow.offsetX, -shadow.offsetY)
                               .adjusted(-spread, -spread, spread, spread);
    const QRectF source = shapeBox.intersected(landing);
    if (source.isEmpty())
        return;

    const int reduction =
        std::clamp(static_cast<int>(std::floor(sigma / kReducedSigma)), 1, kMaxReduction);
    const double reducedSigma = sigma / reduction;
    const double reducedSpread = std::ceil(kSpreadSigmas * reducedSigma) + 1;
    // Grid cells are counted from the anchor, so every area drawn separately cuts the same cells.
    const QRect cells = QRectF((source.x() - anchor.x()) / reduction - reducedSpread,
                               (source.y() - anchor.y()) / reduction - reducedSpread,
                               source.width() / reduction + 2 * reducedSpread,
                               source.height() / reduction + 2 * reducedSpread)
                            .toAlignedRect();
    if (cells.isEmpty())
        return;
    const QPointF gridOrigin(anchor.x() + cells.x() * reduction,
                             anchor.y() + cells.y() * reduction);

    QImage mask(cells.size(), QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        maskPainter.setTransform(toDevice *
                                 QTransform::fromTranslate(-gridOrigin.x(), -gridOrigin.y()) *
                                 QTransform::fromScale(1.0 / reduction, 1.0 / reduction));
        paintShape(
            maskPainter,
            QRectF(mask.rect()).adjusted(-kMaskMargin, -kMaskMargin, kMaskMargin, kMaskMargin));
    }
    blurAlpha(std::span(mask.bits(), static_cast<std::size_t>(mask.sizeInBytes())), mask.width(),
              mask.height(), static_cast<int>(mask.bytesPerLine()), reducedSigma);

    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb colour = qPremultiply(shadow.colour.rgba());
    const unsigned cr = qRed(colour), cg = qGreen(colour), cb = qBlue(colour), ca = qAlpha(colour);
    for (int y = 0; y < mask.height(); ++y) {
        const std::uint8_t* in = mask.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            const unsigned a = in[x];
            out[x] = qRgba(
                static_cast<int>((cr * a + 127) / 255), static_cast<int>((cg * a + 127) / 255),
                static_cast<int>((cb * a + 127) / 255), static_cast<int>((ca * a + 127) / 255));
        }
    }

    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, reduction > 1);
    const QRectF target((gridOrigin.x() + shadow.offsetX) / ratio,
                        (gridOrigin.y() + shadow.offsetY) / ratio,
                        cells.width() * reduction / ratio, cells.height() * reduction / ratio);
    painter.drawImage(target, tinted);
    painter.restore();
}

} // namespace quorvia
