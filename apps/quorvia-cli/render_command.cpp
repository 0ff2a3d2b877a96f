// SPDX-License-Identifier: MIT
#include "apps/quorvia-cli/render_command.h"

#include "apps/quorvia-cli/cli_options.h"
#include "editor/document/paint_order.h"
#include "editor/model/model.h"
#include "editor/render/image_cache.h"
#include "editor/render/render_scene.h"
#include "editor/render/tile_raster.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cmath>

namespace quorvia::host {
namespace {

// Past this the picture would not fit in memory or in a PNG reader's limits.
constexpr double kMaxSide = 32768;
// Compared with the product of device pixels in parseRenderOptions: 16384 x 16384 is exactly at
// the limit, while 16385 x 16384 is refused.
constexpr double kMaxPixels = 268435456; // 2^28, about 1 GB of RGBA
// Decoding the pictures of one page may take a while; beyond this the render gives up.
constexpr int kImageWaitMs = 120000;

std::optional<double> finiteNumber(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Answers a whole number from 1 to 32768; text such as "12.5", "0" or "40000" answers nothing.
std::optional<int> positiveSize(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value <= 0 || value > kMaxSide)
        return std::nullopt;
    return value;
}

// For example, "100,-50,2" gives x 100, y -50 and zoom 2. Two parts, four parts or a zoom of 0
// answer nothing.
std::optional<quorvia::Camera> parseCamera(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return std::nullopt;
    const auto x = finiteNumber(parts[0]);
    const auto y = finiteNumber(parts[1]);
    const auto zoom = finiteNumber(parts[2]);
    if (!x || !y || !zoom || *zoom <= 0)
        return std::nullopt;
    return quorvia::Camera{*x, *y, *zoom};
}

} // namespace

// Width, height and scale are each checked alone inside the callback. Their product can only be
// checked after every option has been read, because the options may come in any order.
std::expected<RenderOptions, QString> parseRenderOptions(const QStringList& arguments) {
    RenderOptions options;
    const auto positional = readOptions(
        arguments, [&](const QString& arg, const QString& value) -> std::optional<QString> {
            if (arg == QLatin1String("--page")) {
                options.pageId = value.toStdString();
            } else if (arg == QLatin1String("--width") || arg == QLatin1String("--height")) {
                const auto size = positiveSize(value);
                if (!size)
                    return arg + QStringLiteral(" must be a whole number from 1 to 32768");
                (arg == QLatin1String("--width") ? options.width : options.height) = *size;
            } else if (arg == QLatin1String("--scale")) {
                const auto scale = finiteNumber(value);
                if (!scale || *scale <= 0 || *scale > 16)
                    return QStringLiteral("--scale must be a number above 0 and at most 16");
                options.scale = *scale;
            } else if (arg == QLatin1String("--camera")) {
                options.camera = parseCamera(value);
                if (!options.camera)
                    return QStringLiteral("--camera must be X,Y,ZOOM with a zoom above 0");
            } else {
                return QStringLiteral("unknown option ") + arg;
            }
            return std::nullopt;
        });
    if (!positional)
        return std::unexpected(positional.error());
    if (positional->size() != 2)
        return std::unexpected(QStringLiteral("render needs FILE and OUT.png"));
    options.input = (*positional)[0];
    options.output = (*positional)[1];
    // For example, --width 1000 --scale 1.5 with the default height gives 1500 x 1350 device
    // pixels. --width 32768 --scale 2 is refused as 65536 wide, and --scale 0.001 floors to 1 x 0
    // and is refused as empty.
    const double pixelWidth = std::floor(options.width * options.scale);
    const double pixelHeight = std::floor(options.height * options.scale);
    if (pixelWidth < 1 || pixelHeight < 1 || pixelWidth > kMaxSide || pixelHeight > kMaxSide ||
        pixelWidth * pixelHeight > kMaxPixels)
        return std::unexpected(QStringLiteral("the picture would be too large or empty"));
    return options;
}

std::expected<QByteArray, QString> renderDocumentPng(const Document& document,
                                                     const RenderOptions& options) {
    // Without --page, resolveActivePageId is given no stored choice and picks the page Open would
    // show. An explicit id is checked below, so a missing page or a non-page node is refused.
    const std::string pageId =
        options.pageId ? *options.pageId : resolveActivePageId(document.nodes, {});
    if (options.pageId) {
        const NodePtr page = document.nodes.get(*options.pageId);
        if (!page || page->type != NodeType::Page)
            return std::unexpected(QStringLiteral("no page with id ") +
                                   QString::fromStdString(pageId));
    }
    const DrawList list = makeDrawList(paintOrder(document, pageId));

    // Every picture is decoded before drawing, so the output does not depend on timing.
    ImageCache images;
    // Only Image nodes with a source are requested. One wait of at most kImageWaitMs then covers
    // every request, and when it times out no picture is drawn.
    for (const NodePtr& node : list.nodes) {
        if (node && node->type == NodeType::Image && node->src)
            images.request(*node->src);
    }
    if (!images.waitForPending(kImageWaitMs))
        return std::unexpected(QStringLiteral("timed out decoding the document's images"));

    // The same floors as in parseRenderOptions give the surface exactly the size checked there; a
    // null image means the allocation failed.
    QImage surface(static_cast<int>(std::floor(options.width * options.scale)),
                   static_cast<int>(std::floor(options.height * options.scale)),
                   QImage::Format_ARGB32_Premultiplied);
    if (surface.isNull())
        return std::unexpected(QStringLiteral("not enough memory for the picture"));
    RenderInputs inputs;
    // Width and height stay logical while baseScale maps them to device pixels. For example, 1440
    // x 900 at scale 2 fills a 2880 x 1800 surface.
    inputs.width = options.width;
    inputs.height = options.height;
    inputs.baseScale = options.scale;
    // An explicit --camera replaces the document's camera entirely, zoom included.
    inputs.camera = options.camera.value_or(document.camera);
    inputs.drawList = &list;
    // The grid and transform handles are turned off, so the picture holds only the document's
    // content.
    inputs.showGrid = false;
    inputs.allowTransformHandles = false;
    inputs.images = &images;
    renderSceneTiled(surface, inputs);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A light compression level: most of the time of a large render would otherwise go to zlib.
    writer.setQuality(80);
    // The premultiplied surface is converted to RGBA8888 first, so the PNG holds the 8-bit RGBA
    // pixels the header promises.
    if (!writer.write(surface.convertToFormat(QImage::Format_RGBA8888)))
        return std::unexpected(QStringLiteral("could not encode the PNG: ") + writer.errorString());
    return bytes;
}

} // namespace quorvia::host
