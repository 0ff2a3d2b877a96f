// SPDX-License-Identifier: MIT
#include "editor/geometry/hit_test.h"

#include "editor/geometry/lines.h"
#include "editor/geometry/shape_geometry.h"
#include "editor/geometry/vector_path.h"
#include "editor/model/bounds.h"
#include "editor/model/model.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace quorvia {
namespace {

// Whether p lies farther than `margin` outside the box spanned by the given points. Used to turn
// away most points cheaply: every outline tested here lies within the box of its defining points.
bool outsideBoxOf(std::initializer_list<Point> points, Point p, double margin) {
    double minX = points.begin()->x, maxX = minX;
    double minY = points.begin()->y, maxY = minY;
    for (const Point& q : points) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return p.x < minX - margin || p.x > maxX + margin || p.y < minY - margin || p.y > maxY + margin;
}

// Whether the point surely misses, judged on the position and size every record keeps near its
// start: most nodes of a page are far from a click, and this spares reading the fields further
// into their records. Never true where the full test could hit.
bool missesStoredBox(const Node& node, Point p) {
    const double w = node.width.value_or(0);
    const double h = node.height.value_or(0);
    switch (node.type) {
    case NodeType::Text:
        // The height comes from the font; the left, right and top edges are stored.
        return p.x < node.x || p.x > node.x + std::max(w, 1.0) || p.y < node.y;
    case NodeType::Frame:
    case NodeType::Group:
    case NodeType::Rectangle:
    case NodeType::Ellipse:
    case NodeType::Polygon:
    case NodeType::Image:
    case NodeType::Instance:
    case NodeType::Unknown:
        return outsideBoxOf({{node.x, node.y}, {node.x + w, node.y + h}}, p, 0);
    case NodeType::Page:
    case NodeType::Star:   // with a large inner ratio its points reach beyond the box
    case NodeType::Vector: // the path decides, wherever its points lie
    case NodeType::Line:
        break;
    }
    return false;
}

} // namespace

bool hitTestNode(const Node& node, Point p) {
    if (!node.visible || node.locked || node.type == NodeType::Page)
        return false;
    if (!isFinitePoint(p) || missesStoredBox(node, p))
        return false;
    const auto box = getNodeBounds(node);
    if (!box || !isFiniteBounds(*box))
        return false;

    switch (node.type) {
    case NodeType::Ellipse: {
        const double rx = box->width / 2;
        const double ry = box->height / 2;
        if (rx == 0 || ry == 0)
            return false;
        const double u = (p.x - (box->x + rx)) / rx;
        const double v = (p.y - (box->y + ry)) / ry;
        return u * u + v * v <= 1;
    }
    case NodeType::Line:
        if (!std::isfinite(node.curveOffsetX.value_or(0)) ||
            !std::isfinite(node.curveOffsetY.value_or(0)))
            return false;
        {
            const double tolerance = strokeHitTolerance(node);
            // A straight line lies in the box of its ends, a curve also within its control point.
            const LineEnds ends = storedLineEnds(node);
            const Point control = isCurvedLine(node) ? curveControlPoint(node) : ends.start;
            if (outsideBoxOf({ends.start, ends.end, control}, p, tolerance))
                return false;
            return lineDistance(node, p) <= tolerance;
        }
    case NodeType::Polygon:
        // Any side count gives a drawn outline (the count is clamped), so none is refused here.
        // The vertices lie on the ellipse inscribed in the box.
        if (outsideBoxOf({{box->x, box->y}, {box->x + box->width, box->y + box->height}}, p, 0))
            return false;
        return pointInPolygon(p, shapeVertices(node));
    case NodeType::Star:
        if (!std::isfinite(node.innerRadiusRatio.value_or(kDefaultInnerRadiusRatio)))
            return false;
        // With a ratio up to 1 the inner vertices stay inside the box too.
        if (std::fabs(node.innerRadiusRatio.value_or(kDefaultInnerRadiusRatio)) <= 1 &&
            outsideBoxOf({{box->x, box->y}, {box->x + box->width, box->y + box->height}}, p, 0))
            return false;
        return pointInPolygon(p, shapeVertices(node));
    case NodeType::Vector: {
        // The distance is already 0 inside a closed path, so it answers both questions.
        return std::isfinite(pathDistance(node, {p.x - node.x, p.y - node.y}));
    }
    case NodeType::Page:
    case NodeType::Frame:
    case NodeType::Group:
    case NodeType::Rectangle:
    case NodeType::Image:
    case NodeType::Text:
    case NodeType::Instance:
    case NodeType::Unknown:
        break;
    }
    return box->x <= p.x && p.x <= box->x + box->width && box->y <= p.y &&
           p.y <= box->y + box->height;
}

} // namespace quorvia
