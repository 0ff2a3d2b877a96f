// SPDX-License-Identifier: MIT
#include "editor/render/png_export.h"

#include "editor/geometry/shape_geometry.h"
#include "editor/geometry/svg_export.h"
#include "editor/model/bounds.h"
#include "editor/model/model.h"
#include "editor/render/image_cache.h"
#include "editor/render/render_scene.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quorvia {
namespace {

// Decoding a selection's pictures may take a while; beyond this the export gives up rather
// than show outlines where the canvas shows pictures.
constexpr int kImageWaitMs = 120000;
// How much taller a text's box is than its font size.
constexpr double kTextBoxLines = 1.4;

std::optional<Bounds> pngBox(const Node& node) {
    switch (node.type) {
    case NodeType::Page:
        return std::nullopt;
    case NodeType::Line: {
        const double x2 = node.x2.value_or(node.x);
        const double y2 = node.y2.value_or(node.y);
        return Bounds{std::min(node.x, x2), std::min(node.y, y2), std::fabs(x2 - node.x),
                      std::fabs(y2 - node.y)};
    }
    case NodeType::Text:
        return Bounds{node.x, node.y, node.width.value_or(0),
                      node.fontSize.value_or(kDefaultFontSize) * kTextBoxLines};
    default:
        return Bounds{node.x, node.y, node.width.value_or(0), node.height.value_or(0)};
    }
}

bool waitForPictures(std::span<const NodePtr> nodes, ImageCache* images) {
    if (!images)
        return true;
    bool any = false;
    for (const NodePtr& node : nodes) {
        if (node && node->type == NodeType::Image && node->src) {
            images->request(*node->src);
            any = true;
        }
    }
    return !any || images->waitForPending(kImageWaitMs);
}

std::expected<QByteArray, std::string> encodePng(const QImage& surface) {
    // Every pixel is opaque over the canvas colour, so the premultiplied pixels are the straight
    // ones: the writer can take them as they are, without a converted copy of the whole surface.
    const QImage straight(surface.constBits(), surface.width(), surface.height(),
                          surface.bytesPerLine(), QImage::Format_ARGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A light compression level: most of the time of a large export would otherwise go to zlib.
    writer.setQuality(80);
    if (!writer.write(straight))
        return std::unexpected("could not encode the PNG: " + writer.errorString().toStdString());
    return bytes;
}

} // namespace

std::optional<Bounds> pngExportBox(std::span<const NodePtr> nodes) {
    std::optional<Bounds> total;
    for (const NodePtr& node : nodes) {
        if (!node)
            continue;
        if (const auto box = pngBox(*node); box && isFiniteBounds(*box))
            uniteBounds(total, *box);
    }
    return total;
}

std::expected<QByteArray, std::string> exportPng(std::span<const NodePtr> nodes, int scale,
                                                 ImageCache* images) {
    const auto box = pngExportBox(nodes);
    if (!box)
        return std::unexpected(std::string(kNothingToExport));
    const double width = std::ceil(box->width + 2 * kExportMargin);
    const double height = std::ceil(box->height + 2 * kExportMargin);
    const double pixelWidth = width * scale;
    const double pixelHeight = height * scale;
    if (scale < 1 || pixelWidth > kMaxExportSide || pixelHeight > kMaxExportSide ||
        pixelWidth * pixelHeight > static_cast<double>(kMaxExportPixels))
        return std::unexpected(std::string(kNoExportCanvas));
    QImage surface(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight),
                   QImage::Format_ARGB32_Premultiplied);
    if (surface.isNull())
        return std::unexpected(std::string(kNoExportCanvas));
    if (!waitForPictures(nodes, images))
        return std::unexpected(std::string("timed out decoding the pictures"));

    const DrawList list = makeDrawList(std::vector<NodePtr>(nodes.begin(), nodes.end()));
    RenderInputs inputs;
    inputs.width = pixelWidth;
    inputs.height = pixelHeight;
    inputs.baseScale = 1;
    inputs.camera = Camera{(kExportMargin - box->x) * scale, (kExportMargin - box->y) * scale,
                           static_cast<double>(scale)};
    inputs.drawList = &list;
    inputs.allowTransformHandles = false;
    inputs.images = images;
    {
        QPainter painter(&surface);
        renderScene(painter, inputs);
    }
    return encodePng(surface);
}

} // namespace quorvia
