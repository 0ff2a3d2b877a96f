// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

#include <QByteArray>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvia {

class ImageCache;

// Surfaces beyond these are refused before any memory is taken: a huge selection at 3x would
// otherwise ask for gigabytes. 2^28 pixels is 1 GiB of RGBA; PNG readers take sides this long.
inline constexpr long long kMaxExportSide = 32767;
inline constexpr long long kMaxExportPixels = 1LL << 28;
inline constexpr std::string_view kNoExportCanvas = "Could not create export canvas";

// The union of the nodes' boxes as the picture frames them, without the margin: a line from
// its ends, a text fontSize × 1.4 tall, pages none, any other node its x, y, width, height.
// Nodes whose box is not finite are left out; none when no node has a box.
std::optional<Bounds> pngExportBox(std::span<const NodePtr> nodes);

// The nodes drawn exactly as the canvas draws them (hidden ones too, groups as nothing, frames
// with outline and title) onto the canvas colour, the box plus the margin rounded up to whole
// units, at `scale` pixels per unit; answers the 8-bit RGBA PNG bytes. Pictures come from
// `images` (none: outlines), each waited for until decoded. Fails with kNothingToExport when
// no node has a box and kNoExportCanvas when the surface is too large or cannot be had.
std::expected<QByteArray, std::string> exportPng(std::span<const NodePtr> nodes, int scale,
                                                 ImageCache* images);

} // namespace quorvia
