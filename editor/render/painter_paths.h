// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

#include <QPainterPath>
#include <span>

namespace quorvia {

// Outlines of the core geometry as Qt paths, in world units.

inline QPointF toQPointF(Point p) {
    return {p.x, p.y};
}

// The rounded rectangle with quadratic corners: radius min(cornerRadius, width / 2, height / 2),
// never below 0. A box with a negative size is turned around first.
QPainterPath roundedRectPath(const Bounds& box, double cornerRadius);
// The radius that path uses.
double clampedCornerRadius(const Bounds& box, double cornerRadius);
// The closed polygon through the vertices.
QPainterPath polygonPath(std::span<const Point> vertices);
// A vector's path in its local space (relative to the node's x, y), filled by non-zero winding.
QPainterPath vectorPath(std::span<const VectorPoint> points, bool closed);
// A line as drawn from the ends stored in it: straight, or the quadratic curve of a curved line.
QPainterPath linePath(const Node& line);
// The box with a negative width or height turned around.
Bounds normalizedBox(const Bounds& box);

} // namespace quorvia
