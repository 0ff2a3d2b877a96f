// SPDX-License-Identifier: MIT
#pragma once

#include "base/ordered_map.h"
#include "editor/model/bounds.h"
#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvia {

// Vertex counts are whole numbers from 3 up: a fractional count rounds to the nearest (halves
// up), anything below 3 or not a number gives 3. Counts beyond this cap are cut to it, so that a
// hostile file cannot ask for billions of vertices; at this many a polygon is a smooth ellipse.
inline constexpr int kMaxShapeVertices = 4096;

// The vertices of the regular polygon inscribed in the box (x, y, width, height), in world
// units: the first at the top centre, the rest clockwise on screen.
std::vector<Point> regularPolygonPoints(double x, double y, double width, double height,
                                        double sides);
// The 2 × points vertices of a star inscribed in the box, starting at the top centre and running
// clockwise; odd vertices lie on the inner radii (the outer radii times `ratio`, not clamped).
std::vector<Point> starPoints(double x, double y, double width, double height, double points,
                              double ratio);
// The world outline of a polygon or star node from its box and counts (missing counts fall back
// to those a loaded file gets: 3 sides; 5 points, kDefaultInnerRadiusRatio). Empty for other
// node types.
std::vector<Point> shapeVertices(const Node& node);

// Even-odd rule. A horizontal edge never divides by zero: the machine epsilon is added to the
// edge's height. Points that are not finite are outside.
bool pointInPolygon(Point point, std::span<const Point> vertices);

// "x,y x,y ...", numbers in their shortest round-trip form, as SVG "points" attributes take it.
std::string pointsToSvgList(std::span<const Point> vertices);

// Grows `total` (none at first) to hold `box`; a box with a negative size counts by both ends.
void uniteBounds(std::optional<Bounds>& total, const Bounds& box);

// The union of the boxes (rotation ignored) of the listed nodes; ids without a node, nodes
// without a box and boxes that are not finite are skipped. None when nothing remains.
std::optional<Bounds> getSelectionBounds(const OrderedMap<NodePtr>& nodes,
                                         std::span<const std::string> ids);
// The same over every node that is not a page and is itself visible (its ancestors' visibility
// does not matter).
std::optional<Bounds> getContentBounds(const OrderedMap<NodePtr>& nodes);

} // namespace quorvia
