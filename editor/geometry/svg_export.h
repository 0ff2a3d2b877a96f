// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvia {

// What an export leaves around the exported nodes, in world units, on every side.
inline constexpr double kExportMargin = 40;
// The one message every failed export ends in.
inline constexpr std::string_view kNothingToExport = "Nothing to export";

// The union of the nodes' getNodeBounds boxes (those that are finite), without the margin; none
// when no node has one.
std::optional<Bounds> svgExportBox(std::span<const NodePtr> nodes);

// One node's SVG element text, appended to `out`: nothing for pages, groups, hidden nodes and
// types without an SVG form. Every value read from the node is escaped.
void appendSvgElement(std::string& out, const Node& node);

// The nodes as a standalone SVG document of the export box plus the margin, one line per node
// in list order (an empty one for a node that writes nothing). Fails with kNothingToExport when
// no node has a box.
std::expected<std::string, std::string> exportSvg(std::span<const NodePtr> nodes);

} // namespace quorvia
