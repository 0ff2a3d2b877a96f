// SPDX-License-Identifier: MIT
#include "editor/geometry/shape_geometry.h"

#include "base/number_format.h"
#include "editor/model/bounds.h"
#include "editor/model/model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace quorvia {
namespace {

// Rounds half up, then clamps to at least 3 and at most kMaxShapeVertices: 4.5 gives 5, 2 gives 3,
// infinity gives the maximum, and NaN gives 3.
int vertexCount(double requested) {
    if (std::isnan(requested))
        return 3;
    const double rounded = std::floor(requested + 0.5);
    return static_cast<int>(std::clamp(rounded, 3.0, double{kMaxShapeVertices}));
}

// Points on the ellipse of the box, k × stepDegrees from the top, clockwise; odd k are scaled
// by `oddScale`.
std::vector<Point> radialPoints(double x, double y, double width, double height, int count,
                                double stepDegrees, double oddScale) {
    const double cx = x + width / 2;
    const double cy = y + height / 2;
    // The radii drop the sign of the size, so a negative width or height still gives the same
    // centred ellipse.
    const double rx = std::fabs(width / 2);
    const double ry = std::fabs(height / 2);
    std::vector<Point> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        // -90 degrees is the top on a y-down screen. Four sides give the top, right, bottom and
        // left points of a diamond.
        const double angle = (-90 + k * stepDegrees) * std::numbers::pi / 180;
        const double scale = k % 2 == 1 ? oddScale : 1.0;
        out.push_back({cx + rx * scale * std::cos(angle), cy + ry * scale * std::sin(angle)});
    }
    return out;
}

} // namespace

std::vector<Point> regularPolygonPoints(double x, double y, double width, double height,
                                        double sides) {
    const int n = vertexCount(sides);
    return radialPoints(x, y, width, height, n, 360.0 / n, 1.0);
}

std::vector<Point> starPoints(double x, double y, double width, double height, double points,
                              double ratio) {
    const int n = vertexCount(points);
    // A star's points and inner corners alternate. Five points give 10 vertices, 36 degrees apart,
    // with the odd ones pulled in by the ratio.
    return radialPoints(x, y, width, height, 2 * n, 180.0 / n, ratio);
}

std::vector<Point> shapeVertices(const Node& node) {
    // A missing size counts as 0, which puts every vertex at (x, y).
    const double width = node.width.value_or(0);
    const double height = node.height.value_or(0);
    if (node.type == NodeType::Polygon)
        return regularPolygonPoints(node.x, node.y, width, height, node.sides.value_or(3));
    if (node.type == NodeType::Star)
        return starPoints(node.x, node.y, width, height, node.starPoints.value_or(5),
                          node.innerRadiusRatio.value_or(kDefaultInnerRadiusRatio));
    return {};
}

// Even-odd test: each edge that crosses the horizontal ray running right from the point flips the
// result.
bool pointInPolygon(Point point, std::span<const Point> vertices) {
    constexpr double epsilon = std::numeric_limits<double>::epsilon();
    if (!isFinitePoint(point) || vertices.empty())
        return false;
    bool inside = false;
    // j trails i and starts at the last vertex, so the closing edge is tested too.
    for (std::size_t i = 0, j = vertices.size() - 1; i < vertices.size(); j = i++) {
        const Point a = vertices[i];
        const Point b = vertices[j];
        if ((a.y > point.y) != (b.y > point.y) &&
            point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y + epsilon) + a.x)
            inside = !inside;
    }
    return inside;
}

// Gives "x,y x,y …" with single spaces and no trailing separator; an empty list gives an empty
// string.
std::string pointsToSvgList(std::span<const Point> vertices) {
    std::string out;
    for (const Point& p : vertices) {
        if (!out.empty())
            out += ' ';
        out += formatNumber(p.x);
        out += ',';
        out += formatNumber(p.y);
    }
    return out;
}

// For a box at x 10 with width -4, left is 6 and right is 10. The total is kept in this normalised
// form.
void uniteBounds(std::optional<Bounds>& total, const Bounds& box) {
    // A box read from a file may carry a negative size: take both of its ends.
    const double left = std::min(box.x, box.x + box.width);
    const double right = std::max(box.x, box.x + box.width);
    const double top = std::min(box.y, box.y + box.height);
    const double bottom = std::max(box.y, box.y + box.height);
    if (!total) {
        total = Bounds{left, top, right - left, bottom - top};
        return;
    }
    const double x1 = std::min(total->x, left);
    const double y1 = std::min(total->y, top);
    const double x2 = std::max(total->x + total->width, right);
    const double y2 = std::max(total->y + total->height, bottom);
    total = Bounds{x1, y1, x2 - x1, y2 - y1};
}

std::optional<Bounds> getSelectionBounds(const OrderedMap<NodePtr>& nodes,
                                         std::span<const std::string> ids) {
    std::optional<Bounds> total;
    for (const auto& id : ids) {
        // Unknown ids and null entries are skipped. With no box found, the result stays empty.
        const NodePtr* node = nodes.find(id);
        if (!node || !*node)
            continue;
        const auto box = getNodeBounds(**node);
        // Non-finite boxes are left out so that one bad node cannot make the whole union infinite
        // or NaN.
        if (box && isFiniteBounds(*box))
            uniteBounds(total, *box);
    }
    return total;
}

std::optional<Bounds> getContentBounds(const OrderedMap<NodePtr>& nodes) {
    std::optional<Bounds> total;
    for (const auto& [id, node] : nodes) {
        // Only each node's own visible flag is read, so a visible child of a hidden parent still
        // counts.
        if (!node || node->type == NodeType::Page || !node->visible)
            continue;
        const auto box = getNodeBounds(*node);
        if (box && isFiniteBounds(*box))
            uniteBounds(total, *box);
    }
    return total;
}

} // namespace quorvia
