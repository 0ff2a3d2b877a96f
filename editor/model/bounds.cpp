// SPDX-License-Identifier: MIT
#include "editor/model/bounds.h"

#include "editor/model/model.h"

#include <algorithm>
#include <cmath>

namespace quorvia {

std::optional<Bounds> getNodeBounds(const Node& node) {
    switch (node.type) {
    case NodeType::Page:
        return std::nullopt;
    case NodeType::Line: {
        // A line with no stored far end collapses onto its start, giving a 1 by 1 box at x, y;
        // with x 10 and x2 4 the box starts at 4 and is 6 wide.
        const double x2 = node.x2.value_or(node.x);
        const double y2 = node.y2.value_or(node.y);
        return Bounds{std::min(node.x, x2), std::min(node.y, y2),
                      std::max(std::fabs(x2 - node.x), 1.0), std::max(std::fabs(y2 - node.y), 1.0)};
    }
    case NodeType::Text:
        // Only the width is floored at 1; the height is the font size times the line height, with
        // no minimum.
        return Bounds{node.x, node.y, std::max(node.width.value_or(0), 1.0),
                      node.fontSize.value_or(kDefaultFontSize) * node.lineHeight.value_or(1.2)};
    case NodeType::Frame:
    case NodeType::Group:
    case NodeType::Rectangle:
    case NodeType::Ellipse:
    case NodeType::Polygon:
    case NodeType::Star:
    case NodeType::Vector:
    case NodeType::Image:
    case NodeType::Instance:
    case NodeType::Unknown:
        break;
    }
    // Unlike lines and texts, these boxes get no minimum: a missing or zero size yields an empty
    // box.
    return Bounds{node.x, node.y, node.width.value_or(0), node.height.value_or(0)};
}

bool isFinitePath(std::span<const VectorPoint> points) {
    return std::ranges::all_of(points, [](const VectorPoint& p) {
        // A handle is tested only when present, so a point without handles needs just its own
        // coordinates finite.
        return isFinitePoint({p.x, p.y}) && (!p.handleIn || isFinitePoint(*p.handleIn)) &&
               (!p.handleOut || isFinitePoint(*p.handleOut));
    });
}

} // namespace quorvia
