// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/node.h"

#include <QByteArray>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvia {

class ImageCache;

// The four exports the File menu offers.
enum class ExportKind : std::uint8_t { Png1x, Png2x, Png3x, Svg };

struct ExportFormat {
    // Pixels per world unit of a PNG; 0 for SVG.
    int scale = 0;
    // The name a saved export is offered under.
    std::string_view fileName;
    std::string_view extension;
};

const ExportFormat& exportFormat(ExportKind kind);
// The PNG export at 1, 2 or 3 pixels per unit; none for any other scale.
std::optional<ExportKind> pngExportKind(int scale);

// The file an export makes of the nodes: PNG bytes, or the SVG text as UTF-8. The editor and
// the command line both export through here, so the same nodes give the same bytes.
std::expected<QByteArray, std::string> exportBytes(ExportKind kind, std::span<const NodePtr> nodes,
                                                   ImageCache* images);

} // namespace quorvia
