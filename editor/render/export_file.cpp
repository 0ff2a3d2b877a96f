// SPDX-License-Identifier: MIT
#include "editor/render/export_file.h"

#include "editor/geometry/svg_export.h"
#include "editor/render/png_export.h"

#include <array>

namespace quorvia {
namespace {

// Looked up by ExportKind's value, so the rows must stay in enum order (Png1x, Png2x, Png3x, Svg);
// a scale of 0 marks the SVG row.
constexpr std::array<ExportFormat, 4> kFormats{{
    {1, "quorvia-export.png", "png"},
    {2, "quorvia-export@2x.png", "png"},
    {3, "quorvia-export@3x.png", "png"},
    {0, "quorvia-export.svg", "svg"},
}};

} // namespace

const ExportFormat& exportFormat(ExportKind kind) {
    // The enum value is the array index: ExportKind::Svg, value 3, picks the fourth row.
    return kFormats[static_cast<std::size_t>(kind)];
}

std::optional<ExportKind> pngExportKind(int scale) {
    switch (scale) {
    case 1:
        return ExportKind::Png1x;
    case 2:
        return ExportKind::Png2x;
    case 3:
        return ExportKind::Png3x;
    default:
        return std::nullopt;
    }
}

std::expected<QByteArray, std::string> exportBytes(ExportKind kind, std::span<const NodePtr> nodes,
                                                   ImageCache* images) {
    const ExportFormat& format = exportFormat(kind);
    // A positive scale means a PNG at that many pixels per unit; only the SVG row has 0.
    if (format.scale > 0)
        return exportPng(nodes, format.scale, images);
    auto svg = exportSvg(nodes);
    // The SVG exporter's error text is passed on unchanged.
    if (!svg)
        return std::unexpected(std::move(svg.error()));
    return QByteArray::fromStdString(*svg);
}

} // namespace quorvia
