// SPDX-License-Identifier: MIT
#include "editor/geometry/point_math.h"

#include "editor/model/bounds.h"
#include "editor/model/model.h"
#include "editor/model/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvia {

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

double segmentDistance(Point p, Point a, Point b) {
    const Point d = b - a;
    const double lengthSquared = d.x * d.x + d.y * d.y;
    if (lengthSquared == 0)
        return distance(p, a);
    const double t = std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / lengthSquared, 0.0, 1.0);
    return distance(p, a + d * t);
}

Point rotatePoint(Point p, Point centre, double degrees) {
    if (degrees == 0)
        return p;
    const double radians = degrees * std::numbers::pi / 180;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const Point d = p - centre;
    return {centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c};
}

Point nodeCentre(const Node& node) {
    const auto box = getNodeBounds(node);
    if (!box)
        return {node.x, node.y};
    return {box->x + box->width / 2, box->y + box->height / 2};
}

} // namespace quorvia
